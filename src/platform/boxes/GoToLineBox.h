#pragma once

#include "boxes/FocusReturn.h"

#include <QDialog>

#include <cstdint>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace evantor {

class StatusPanels;

// The box "Go to line": asks for a row number counted from 0, as the
// status bar and the reminders count. It is modal, but shown without
// holding up its caller: the row comes with rowChosen. A number beyond the
// text means its last row; anything that is not a number is refused on the
// box's message line, and the box stays open.
class GoToLineBox : public QDialog {
    Q_OBJECT

public:
    explicit GoToLineBox(QWidget* mainWindow);

    // Asks for a row of a text whose last row is lastRow, offering the row
    // the caret is on.
    void ask(std::int32_t currentRow, std::int32_t lastRow);
    QString message() const;

    // The row that typed text names, held to lastRow; nothing for what is
    // not a row number (digits alone, blanks around them allowed).
    static std::optional<std::int32_t> rowOf(const QString& typed, std::int32_t lastRow);

    QLineEdit* rowField() const { return row_; }
    QPushButton* okButton() const { return ok_; }

Q_SIGNALS:
    void rowChosen(std::int32_t row);

public Q_SLOTS:
    void accept() override;
    void done(int result) override;

private:
    QLabel* prompt_;
    QLineEdit* row_;
    QPushButton* ok_;
    StatusPanels* messageLine_;
    std::int32_t lastRow_ = 0;
    // While the box is up: where the user was when it was asked.
    std::optional<FocusReturn> focusReturn_;
};

} // namespace evantor
