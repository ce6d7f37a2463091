#pragma once

#include "boxes/Dialogs.h"

#include <QCursor>
#include <QGuiApplication>
#include <QStringList>

#include <deque>
#include <optional>

namespace evantor::testing {

// Answers the window's boxes from a script and records what they showed.
// With an empty script the open and save dialogs are cancelled,
// confirmations get Yes and the question about unsaved changes gets
// Discard, as closing was before.
class ScriptedDialogs final : public Dialogs {
public:
    std::deque<std::optional<QString>> openAnswers;
    std::deque<BoxAnswer> confirmAnswers;
    QStringList informationTexts;
    QStringList confirmations;
    // The pointer's shape while each confirmation was up.
    QList<Qt::CursorShape> confirmationCursors;
    QStringList errors;
    QStringList errorCaptions;
    std::vector<OpenFileRequest> openRequests;
    std::deque<SaveChoice> saveAnswers;
    QStringList saveQuestions;
    std::deque<std::optional<QString>> saveFileAnswers; // cancelled when empty
    std::vector<SaveFileRequest> saveFileRequests;
    std::deque<std::optional<QString>> folderAnswers; // cancelled when empty
    QStringList folderStarts;                         // where each folder dialog started

    void information(QWidget*, const QString& text) override { informationTexts.append(text); }
    BoxAnswer confirm(QWidget*, const QString& text) override
    {
        confirmations.append(text);
        const QCursor* cursor = QGuiApplication::overrideCursor();
        confirmationCursors.append(cursor ? cursor->shape() : Qt::ArrowCursor);
        if (confirmAnswers.empty())
            return BoxAnswer::Yes;
        const BoxAnswer answer = confirmAnswers.front();
        confirmAnswers.pop_front();
        return answer;
    }
    void error(QWidget*, const QString& caption, const QString& text) override
    {
        errorCaptions.append(caption);
        errors.append(text);
    }
    SaveChoice askToSave(QWidget*, const QString& text) override
    {
        saveQuestions.append(text);
        if (saveAnswers.empty())
            return SaveChoice::Discard;
        const SaveChoice answer = saveAnswers.front();
        saveAnswers.pop_front();
        return answer;
    }
    std::optional<QString> openFile(QWidget*, const OpenFileRequest& request) override
    {
        openRequests.push_back(request);
        if (openAnswers.empty())
            return std::nullopt;
        // A copy: GCC 12 takes the moved optional's string for unset here.
        const std::optional<QString> answer = openAnswers.front();
        openAnswers.pop_front();
        return answer; // NOLINT(performance-no-automatic-move)
    }
    std::optional<QString> chooseFolder(QWidget*, const QString&, const QString& start) override
    {
        folderStarts.append(start);
        if (folderAnswers.empty())
            return std::nullopt;
        // A copy: GCC 12 takes the moved optional's string for unset here.
        const std::optional<QString> answer = folderAnswers.front();
        folderAnswers.pop_front();
        return answer; // NOLINT(performance-no-automatic-move)
    }
    std::optional<QString> saveFile(QWidget*, const SaveFileRequest& request) override
    {
        saveFileRequests.push_back(request);
        if (saveFileAnswers.empty())
            return std::nullopt;
        // A copy: GCC 12 takes the moved optional's string for unset here.
        const std::optional<QString> answer = saveFileAnswers.front();
        saveFileAnswers.pop_front();
        return answer; // NOLINT(performance-no-automatic-move)
    }
};

} // namespace evantor::testing
