#pragma once

#include "editor/TextSearch.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace evantor {

class StatusPanels;

// The box "Find", which stays open beside the main window while the user
// works on: the text to find, Match case, Up and Down. Enter or "Find next"
// asks for the next match; what the search found is said on the box's
// message line, never in a further box. Esc closes it.
class FindBox : public QDialog {
    Q_OBJECT

public:
    explicit FindBox(QWidget* mainWindow);

    // The search the fields ask for.
    TextSearch search() const;
    // Shows the box, or brings it to the front, with the focus on its text,
    // selected; a text given replaces the one there.
    void showWith(const QString& text = QString());
    // Says on the message line what a search found.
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
    QLineEdit* text_;
    QCheckBox* matchCase_;
    QRadioButton* up_;
    QRadioButton* down_;
    QPushButton* findNext_;
    StatusPanels* messageLine_;
    bool placed_ = false;
};

} // namespace evantor
