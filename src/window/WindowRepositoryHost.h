#pragma once

#include "RepositoryHost.h"

#include <QMetaType>
#include <QVariant>

namespace evantor {

class Dialogs;
class TEVantor;

// Turns what the repository document reports into what the window shows:
// the page chooser's list, the modified indicator, the message view, the
// file list's focus mark, where the open dialog starts and, through the
// window's document state, which commands are usable. Questions go to the
// window's boxes and dialogs.
class WindowRepositoryHost final : public RepositoryHost {
public:
    WindowRepositoryHost(TEVantor& window, Dialogs& dialogs);

    void opened(const std::vector<std::string>& pages) override;
    void openFailed() override;
    void saved() override;
    void reportStarts() override;
    void handlingPath(const QString& path) override;
    void messageRefersTo(std::int32_t messageRow, std::int32_t textRow) override;
    // Kept with the message's line, for the mends of its context menu.
    void findingAt(std::int32_t messageRow, std::int32_t textRow, const Mends& mends) override;
    void fileNamed(const QString& path) override;
    void saveRefused(const QString& message) override;
    std::optional<QString> otherFileToSave(const QString& refusedPath) override;
    void inform(const QString& text) override;
    Answer confirm(const QString& text) override;

private:
    // Ties the message row to the text row, with what the finding there
    // offers to mend, if anything.
    void link(std::int32_t messageRow, std::int32_t textRow, const QVariant& subject);

    TEVantor& window_;
    Dialogs& dialogs_;
    int nextRow_ = 0; // where the file list is searched for the next path
};

} // namespace evantor

Q_DECLARE_METATYPE(evantor::Mends)
