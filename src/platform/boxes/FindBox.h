#pragma once

#include "boxes/BoxPlacement.h"
#include "editor/TextSearch.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace evantor {

class StatusPanels;

// The box "Find", which stays open while the user works on: the text to
// find, Match case, Up and Down. Enter or "Find next" asks for the next
// match; what the search found is said on the box's message line, never in
// a further box. Esc closes it.
//
// It first shows beside the main window, or, where the screen has no room
// there, over the text away from the caret's row (BoxPlacement); afterwards
// it stays wherever the user puts it, unless a match is found under it.
class FindBox : public QDialog {
    Q_OBJECT

public:
    // text: the editor searched, which the box keeps clear of.
    FindBox(QWidget* mainWindow, QPlainTextEdit* text);

    // The search the fields ask for.
    TextSearch search() const;
    // Shows the box, or brings it to the front, with the focus on its text,
    // selected; a text given replaces the one there.
    void showWith(const QString& text = QString());
    // Says on the message line what a search found. A match the box
    // covers is uncovered: the box moves to the other half of the text.
    void tell(TextSearch::Outcome outcome, const TextSearch& search);
    QString message() const;

    QLineEdit* textField() const { return text_; }
    QCheckBox* matchCaseBox() const { return matchCase_; }
    QRadioButton* upButton() const { return up_; }
    QRadioButton* downButton() const { return down_; }
    QPushButton* findNextButton() const { return findNext_; }

Q_SIGNALS:
    void findRequested(const TextSearch& search);

public Q_SLOTS:
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    BoxPlacement placement() const;
    // The frame the window manager puts round the box, or, before it has,
    // the frame it puts round the main window.
    QMargins frameMargins() const;
    QRect frame() const;
    void moveFrameTo(QPoint topLeft);
    // The rows of the selection, or the caret's row, across the text.
    QRect caretRows() const;

    QPlainTextEdit* editor_;
    QLineEdit* text_;
    QCheckBox* matchCase_;
    QRadioButton* up_;
    QRadioButton* down_;
    QPushButton* findNext_;
    StatusPanels* messageLine_;
    bool placed_ = false;
};

} // namespace evantor
