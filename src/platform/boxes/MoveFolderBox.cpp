/*
 * Lets the user name a folder to move from and to, previews the rows the move would change, and
 * emits moveChosen on an accepted OK. Every edit of either field runs update. update calls the
 * Planner given to ask and takes from its Preview a refusal, the field the refusal concerns, a row
 * count and a row-text function, which goes to MadeRowsModel. accept refuses while a refusal is
 * held and moves the focus to the field at fault. The box is application modal but shown without
 * blocking, and it holds a FocusReturn while it is up.
 */
#include "boxes/MoveFolderBox.h"

#include "boxes/Dialogs.h"
#include "boxes/MadeRowsModel.h"
#include "panels/StatusPanels.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QVBoxLayout>

namespace evantor {

MoveFolderBox::MoveFolderBox(QWidget* mainWindow, Dialogs& dialogs)
    : QDialog(mainWindow),
      dialogs_(dialogs),
      from_(new QLineEdit(this)),
      to_(new QLineEdit(this)),
      browse_(new QPushButton(QStringLiteral("&Browse..."), this)),
      count_(new QLabel(this)),
      preview_(new QListView(this)),
      rows_(new MadeRowsModel(this)),
      messageLine_(new StatusPanels({0}, this))
{
    setObjectName(QStringLiteral("MoveFolderBox"));
    setWindowTitle(QStringLiteral("Move folder"));
    setWindowModality(Qt::ApplicationModal);
    setSizeGripEnabled(true);

    auto* fromLabel = new QLabel(QStringLiteral("&From:"), this);
    fromLabel->setBuddy(from_);
    from_->setObjectName(QStringLiteral("From"));
    from_->setAccessibleName(QStringLiteral("From"));
    auto* toLabel = new QLabel(QStringLiteral("&To:"), this);
    toLabel->setBuddy(to_);
    to_->setObjectName(QStringLiteral("To"));
    to_->setAccessibleName(QStringLiteral("To"));
    browse_->setObjectName(QStringLiteral("Browse"));
    // Not auto-default, so Enter in a field presses OK rather than Browse.
    browse_->setAutoDefault(false);
    browse_->setAccessibleDescription(QStringLiteral("Chooses To in the folder dialog"));
    connect(browse_, &QPushButton::clicked, this, &MoveFolderBox::browse);
    // Each edit of either field re-plans the move, so the preview and the refusal always match the
    // fields.
    connect(from_, &QLineEdit::textChanged, this, &MoveFolderBox::update);
    connect(to_, &QLineEdit::textChanged, this, &MoveFolderBox::update);

    count_->setObjectName(QStringLiteral("RowsThatChange"));
    count_->setBuddy(preview_);
    preview_->setObjectName(QStringLiteral("Preview"));
    preview_->setAccessibleName(QStringLiteral("Rows that change"));
    preview_->setModel(rows_);
    // Rows are never measured one by one: a preview of a large file shows
    // at once.
    preview_->setUniformItemSizes(true);
    preview_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    messageLine_->setObjectName(QStringLiteral("MoveFolderMessage"));
    messageLine_->panel(0)->setAccessibleName(QStringLiteral("Move folder check"));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    ok_ = buttons->button(QDialogButtonBox::Ok);
    ok_->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &MoveFolderBox::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* fields = new QGridLayout;
    fields->addWidget(fromLabel, 0, 0);
    fields->addWidget(from_, 0, 1, 1, 2);
    fields->addWidget(toLabel, 1, 0);
    fields->addWidget(to_, 1, 1);
    fields->addWidget(browse_, 1, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(count_);
    layout->addWidget(preview_, 1);
    layout->addWidget(messageLine_);
    layout->addWidget(buttons);
    resize(640, 360);
}

void MoveFolderBox::ask(const QString& from, const QString& startFolder, Planner planner)
{
    planner_ = std::move(planner);
    startFolder_ = startFolder;
    {
        // The blockers stop each setText from running update on a half-set pair of fields; a
        // single update follows.
        const QSignalBlocker quietFrom(from_);
        const QSignalBlocker quietTo(to_);
        from_->setText(from);
        to_->clear();
    }
    update();
    // When From is already given, the focus goes to To.
    QLineEdit* first = from.isEmpty() ? from_ : to_;
    first->setFocus(Qt::OtherFocusReason);
    first->selectAll();
    // Only when the box is not yet up, so asking again keeps the place recorded before it first
    // appeared.
    if (!isVisible())
        focusReturn_.emplace();
    show();
    raise();
    activateWindow();
}

void MoveFolderBox::update()
{
    // Without a planner, the preview is a default Preview.
    Preview preview = planner_ ? planner_(from_->text(), to_->text()) : Preview{};
    refusal_ = preview.refusal;
    refused_ = preview.refused;
    // A refused move shows no rows, whatever count the planner gave.
    if (!refusal_.isEmpty())
        preview.count = 0;
    // The row-text function is moved into the model, which calls it only for the rows in sight.
    rows_->setRows(preview.count, std::move(preview.row));
    count_->setText(QStringLiteral("Rows that &change: %1").arg(preview.count));
    // An empty To is what the user is about to type; it is refused on OK.
    messageLine_->setPanelText(0, to_->text().trimmed().isEmpty() ? QString() : refusal_);
}

void MoveFolderBox::browse()
{
    const QString typed = to_->text().trimmed();
    // Browse starts in the typed folder when that folder exists, and otherwise in the folder given
    // to ask.
    const QString start = !typed.isEmpty() && QFileInfo(typed).isDir() ? typed : startFolder_;
    if (const std::optional<QString> folder = dialogs_.chooseFolder(this, QStringLiteral("Move the folder to"), start))
        to_->setText(QDir::toNativeSeparators(*folder));
    to_->setFocus(Qt::OtherFocusReason);
}

QString MoveFolderBox::message() const
{
    return messageLine_->panelText(0);
}

QString MoveFolderBox::countText() const
{
    // The & marks the label's shortcut; without it the text reads, for example, "Rows that change:
    // 12".
    return count_->text().remove(QLatin1Char('&'));
}

void MoveFolderBox::accept()
{
    // refusal_ comes from the last update, so OK is refused while the planner refuses. This also
    // shows a refusal that update held back because To was empty.
    if (!refusal_.isEmpty()) {
        messageLine_->setPanelText(0, refusal_);
        QLineEdit* field = refused_ == Field::From ? from_ : to_;
        field->setFocus(Qt::OtherFocusReason);
        field->selectAll();
        return;
    }
    // The box closes before moveChosen carries the two fields' texts as typed.
    QDialog::accept();
    Q_EMIT moveChosen(from_->text(), to_->text());
}

void MoveFolderBox::done(int result)
{
    QDialog::done(result);
    // Releasing the FocusReturn hands the focus back to where the user was when the box was asked.
    focusReturn_.reset();
}

} // namespace evantor
