#pragma once

#include "FailureOf.h"
#include "RepositoryHost.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace evantor::testing {

// Stands in for the window: keeps what a window would show after what the
// document told it, logs the events in order, and answers confirmations from
// a script (Yes when the script is empty).
class RecordingHost : public RepositoryHost {
public:
    std::vector<std::string> pages; // the page chooser's list
    bool pagesShown = false;        // a file was opened once: the chooser is there
    bool fileUsable = false;        // the text is a loaded file's: Save and Add may run
    bool messagesShown = false;     // a report was shown: the message view is there
    std::vector<std::string> log;   // "opened", "openFailed", "saved", "reportStarts"
    QStringList handled;            // the paths Add handled, in order
    // Which message row speaks of which text row, in the order told.
    std::vector<std::pair<std::int32_t, std::int32_t>> references;
    // What each finding offers to mend, by its message row.
    std::vector<std::pair<std::int32_t, Mends>> mends;
    QStringList information;
    QStringList confirmations;
    std::deque<Answer> answers;
    // Runs while a question is up, before it is answered: what another
    // program does meanwhile.
    std::function<void()> whileAsked;
    QStringList fileNames;                         // the files the text was named after, in order
    QStringList refusals;                          // the refused saves' messages
    QStringList otherFileRequests;                 // where each offer of another file started
    std::deque<std::optional<QString>> otherFiles; // its answers; declined when empty

    void opened(const std::vector<std::string>& list) override
    {
        pages = list;
        pagesShown = fileUsable = true;
        log.push_back("opened");
    }
    void openFailed() override
    {
        fileUsable = false;
        log.push_back("openFailed");
    }
    void saved() override { log.push_back("saved"); }
    void reportStarts() override
    {
        messagesShown = true;
        log.push_back("reportStarts");
    }
    void handlingPath(const QString& path) override { handled << path; }
    void messageRefersTo(std::int32_t messageRow, std::int32_t textRow) override
    {
        references.emplace_back(messageRow, textRow);
    }
    void findingAt(std::int32_t messageRow, std::int32_t textRow, const Mends& offered) override
    {
        mends.emplace_back(messageRow, offered);
        messageRefersTo(messageRow, textRow);
    }
    // What the user is told of a save: the failure it throws, or the
    // refusal it reported before it asked for another file.
    QString toldOf(const std::function<void()>& save)
    {
        const qsizetype before = refusals.size();
        const QString thrown = failureOf(save);
        return refusals.size() > before ? refusals.back() : thrown;
    }

    void fileNamed(const QString& path) override { fileNames << path; }
    void saveRefused(const QString& message) override { refusals << message; }
    std::optional<QString> otherFileToSave(const QString& refusedPath) override
    {
        otherFileRequests << refusedPath;
        if (otherFiles.empty())
            return std::nullopt;
        // A copy: GCC 12 takes the moved optional's string for unset here.
        const std::optional<QString> answer = otherFiles.front();
        otherFiles.pop_front();
        return answer; // NOLINT(performance-no-automatic-move)
    }
    void inform(const QString& text) override { information << text; }
    Answer confirm(const QString& text) override
    {
        confirmations << text;
        if (whileAsked)
            whileAsked();
        if (answers.empty())
            return Answer::Yes;
        const Answer a = answers.front();
        answers.pop_front();
        return a;
    }
};

} // namespace evantor::testing
