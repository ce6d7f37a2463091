#pragma once

#include "boxes/FocusReturn.h"

#include <QDialog>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QListView;
class QPushButton;

namespace evantor {

class Dialogs;
class MadeRowsModel;
class StatusPanels;

// The box "Move folder": the folder the entries name (From), the folder
// they are to name (To), typed or picked in the system's folder dialog,
// and a preview of every row the move changes, "row: old -> new", with
// their count, made afresh as either field changes. A move that is refused
// says why on the box's message line, and OK leaves the box open then. It
// is modal, but shown without holding up its caller: the move comes with
// moveChosen.
class MoveFolderBox : public QDialog {
    Q_OBJECT

public:
    // What a move would do: how many rows change and the text of each, or
    // why it is refused.
    enum class Field { From, To };
    struct Preview {
        int count = 0;
        std::function<QString(int)> row;
        QString refusal;
        Field refused = Field::To; // the field the refusal speaks of
    };
    using Planner = std::function<Preview(const QString& from, const QString& to)>;

    MoveFolderBox(QWidget* mainWindow, Dialogs& dialogs);

    // Asks for a move from `from`, worked out by planner; the folder dialog
    // starts in startFolder until To names one.
    void ask(const QString& from, const QString& startFolder, Planner planner);
    QString message() const;
    QString countText() const;

    QLineEdit* fromField() const { return from_; }
    QLineEdit* toField() const { return to_; }
    QPushButton* browseButton() const { return browse_; }
    QPushButton* okButton() const { return ok_; }
    QListView* previewList() const { return preview_; }

Q_SIGNALS:
    void moveChosen(const QString& from, const QString& to);

public Q_SLOTS:
    void accept() override;
    void done(int result) override;

private:
    void update();
    void browse();

    Dialogs& dialogs_;
    QLineEdit* from_;
    QLineEdit* to_;
    QPushButton* browse_;
    QLabel* count_;
    QListView* preview_;
    MadeRowsModel* rows_;
    StatusPanels* messageLine_;
    QPushButton* ok_;
    Planner planner_;
    QString startFolder_;
    QString refusal_;
    Field refused_ = Field::To;
    std::optional<FocusReturn> focusReturn_;
};

} // namespace evantor
