#pragma once

#include <QString>

#include <optional>

class QWidget;

namespace evantor {

// What the user answered in a confirmation box.
enum class BoxAnswer { Yes, No };

// What the open dialog is set up with.
struct OpenFileRequest {
    QString title;
    QString filterName;    // "Repository files", the one file type offered
    QString filterPattern; // "*.dro", the files it shows
    QString startFolder;   // used while no name was confirmed yet
    QString lastName;      // the file the text belonged to last, if any
};

// What the save dialog is set up with.
struct SaveFileRequest {
    QString title;
    QString filterName;
    QString filterPattern;
    QString name; // the file it starts from: its folder, and its name
};

// What the user wants done with unsaved changes.
enum class SaveChoice { Save, Discard, Cancel };

// The modal boxes and the open dialog, behind one interface so that tests
// can answer them from a script.
class Dialogs {
public:
    virtual ~Dialogs() = default;

    virtual void information(QWidget* parent, const QString& text) = 0;
    virtual BoxAnswer confirm(QWidget* parent, const QString& text) = 0;
    virtual void error(QWidget* parent, const QString& caption, const QString& text) = 0;
    // Save (the default), Discard or Cancel (also Esc and the close box).
    virtual SaveChoice askToSave(QWidget* parent, const QString& text) = 0;
    // The confirmed file name, as typed and in Qt's form ("C:/a/b"), whether
    // or not it names a file; nothing when cancelled.
    virtual std::optional<QString> openFile(QWidget* parent, const OpenFileRequest& request) = 0;
    // The confirmed file name to save to, an existing file's replacement
    // confirmed too; nothing when cancelled.
    virtual std::optional<QString> saveFile(QWidget* parent, const SaveFileRequest& request) = 0;
    // The folder chosen in the system's folder dialog, which starts in
    // start, in Qt's form; nothing when cancelled.
    virtual std::optional<QString> chooseFolder(QWidget* parent, const QString& title, const QString& start) = 0;
};

// The real ones: message boxes centred on the screen, and the open dialog
// of this system (OpenFileDialog.h). Each gives the focus back to the window
// it was asked from (FocusReturn).
class QtDialogs final : public Dialogs {
public:
    void information(QWidget* parent, const QString& text) override;
    BoxAnswer confirm(QWidget* parent, const QString& text) override;
    void error(QWidget* parent, const QString& caption, const QString& text) override;
    SaveChoice askToSave(QWidget* parent, const QString& text) override;
    std::optional<QString> openFile(QWidget* parent, const OpenFileRequest& request) override;
    std::optional<QString> saveFile(QWidget* parent, const SaveFileRequest& request) override;
    std::optional<QString> chooseFolder(QWidget* parent, const QString& title, const QString& start) override;
};

} // namespace evantor
