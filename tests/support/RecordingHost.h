#pragma once

#include "RepositoryHost.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <map>
#include <string>
#include <vector>

namespace evantor::testing {

// Stands in for the window: records what the document tells it and answers
// confirmations from a script (Yes when the script is empty).
class RecordingHost : public RepositoryHost {
public:
    std::vector<std::string> pages;
    int pageListChanges = 0;
    int chooserShown = 0;
    int indicatorBlanked = 0;
    int messageViewShown = 0;
    std::map<Command, CommandState> commands;
    QStringList information;
    QStringList confirmations;
    std::deque<Answer> answers;
    std::vector<std::size_t> handled;

    void pageListChanged(const std::vector<std::string>& list) override
    {
        pages = list;
        ++pageListChanges;
    }
    void showPageChooser() override { ++chooserShown; }
    void setCommandState(Command command, CommandState state) override { commands[command] = state; }
    void blankModifiedIndicator() override { ++indicatorBlanked; }
    void showMessageView() override { ++messageViewShown; }
    void showInformation(const QString& text) override { information << text; }
    Answer confirm(const QString& text) override
    {
        confirmations << text;
        if (answers.empty())
            return Answer::Yes;
        const Answer a = answers.front();
        answers.pop_front();
        return a;
    }
    void handlingFile(std::size_t index) override { handled.push_back(index); }

    bool enabled(Command command) const
    {
        const auto it = commands.find(command);
        return it != commands.end() && it->second == CommandState::Enabled;
    }
};

} // namespace evantor::testing
