/*
 * Asks for a row number in a box that is application modal yet shown with show(), so ask returns
 * at once and the chosen row arrives through rowChosen. accept checks the typed text with rowOf
 * and, when that fails, keeps the box open with a message. done drops the FocusReturn taken when
 * the box first appeared, which hands the focus back.
 */
#include "boxes/GoToLineBox.h"

#include "panels/StatusPanels.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace evantor {

GoToLineBox::GoToLineBox(QWidget* mainWindow)
    : QDialog(mainWindow),
      prompt_(new QLabel(this)),
      row_(new QLineEdit(this)),
      messageLine_(new StatusPanels({0}, this))
{
    setObjectName(QStringLiteral("GoToLineBox"));
    setWindowTitle(QStringLiteral("Go to line"));
    setWindowModality(Qt::ApplicationModal);

    prompt_->setBuddy(row_);
    row_->setObjectName(QStringLiteral("RowNumber"));
    row_->setAccessibleName(QStringLiteral("Row number"));
    messageLine_->setObjectName(QStringLiteral("GoToLineMessage"));
    messageLine_->panel(0)->setAccessibleName(QStringLiteral("Row number check"));
    // Typing again puts a refusal away.
    connect(row_, &QLineEdit::textEdited, this, [this] { messageLine_->setPanelText(0, QString()); });

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    ok_ = buttons->button(QDialogButtonBox::Ok);
    ok_->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &GoToLineBox::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(prompt_);
    layout->addWidget(row_);
    layout->addWidget(messageLine_);
    layout->addWidget(buttons);
}

void GoToLineBox::ask(std::int32_t currentRow, std::int32_t lastRow)
{
    lastRow_ = lastRow;
    // Example: lastRow 120 gives the prompt "Row number (0 to 120):", with R as its shortcut.
    prompt_->setText(QStringLiteral("&Row number (0 to %1):").arg(lastRow));
    messageLine_->setPanelText(0, QString());
    row_->setText(QString::number(currentRow));
    row_->selectAll();
    row_->setFocus(Qt::OtherFocusReason);
    // Only when the box is not yet up, so asking again while it is open keeps the place recorded
    // before it first appeared.
    if (!isVisible())
        focusReturn_.emplace();
    show();
    raise();
    activateWindow();
}

QString GoToLineBox::message() const
{
    return messageLine_->panelText(0);
}

std::optional<std::int32_t> GoToLineBox::rowOf(const QString& typed, std::int32_t lastRow)
{
    const QString digits = typed.trimmed();
    // Signs, inner spaces and any other characters fail here: "", "+5", "-1" and "1 2" all give
    // nullopt.
    if (digits.isEmpty() || !std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    // More digits than any row number has is beyond the text too.
    if (digits.size() > 10)
        return lastRow;
    // Example: "  42 " with lastRow 30 gives 30, and "7" gives 7. Up to ten digits fit a long
    // long, and the min keeps the result within int32.
    return std::int32_t(std::min<qlonglong>(digits.toLongLong(), lastRow));
}

void GoToLineBox::accept()
{
    const std::optional<std::int32_t> row = rowOf(row_->text(), lastRow_);
    if (!row) {
        // The box stays open; the text is selected so that typing replaces it.
        messageLine_->setPanelText(0, QStringLiteral("\"%1\" is not a row number.").arg(row_->text()));
        row_->selectAll();
        row_->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The box closes, and its FocusReturn is released in done, before rowChosen is emitted, so a
    // receiver that moves the caret acts last.
    QDialog::accept();
    Q_EMIT rowChosen(*row);
}

void GoToLineBox::done(int result)
{
    QDialog::done(result);
    // A row chosen takes the caret, and the focus, to the editor after this.
    focusReturn_.reset();
}

} // namespace evantor
