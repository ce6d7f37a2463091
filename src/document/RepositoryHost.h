#pragma once

#include <QString>

#include <cstddef>
#include <string>
#include <vector>

namespace evantor {

// The commands whose state the document decides.
enum class Command { SaveRep, AddToRep, AChoosePage, AMessageView };
enum class CommandState { Enabled, Disabled };
enum class Answer { Yes, No };

// What the repository document asks of the window that shows it.
class RepositoryHost {
public:
    virtual ~RepositoryHost() = default;

    // The page chooser's list, in file order, as bytes of the text's code
    // page. The chooser's own text must stay as it is.
    virtual void pageListChanged(const std::vector<std::string>& pages) = 0;
    virtual void showPageChooser() = 0;
    virtual void setCommandState(Command command, CommandState state) = 0;
    virtual void blankModifiedIndicator() = 0;
    virtual void showMessageView() = 0;
    virtual void showInformation(const QString& text) = 0;
    virtual Answer confirm(const QString& text) = 0;
    // Add is handling the file at this index of the paths it was given.
    virtual void handlingFile(std::size_t index) = 0;
};

} // namespace evantor
