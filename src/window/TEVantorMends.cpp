// The mends of what the check finds: Move folder through its box, Remove
// entry and List page, each one edit of the text and one undo. Each acts on
// the finding in question in the message view, or on the editor's row.

#include "TEVantor.h"

#include "CursorOverride.h"
#include "WindowRepositoryHost.h"

#include "boxes/MoveFolderBox.h"
#include "editor/MemoEdit.h"
#include "editor/MessageView.h"
#include "mends/PathRows.h"
#include "text/CodePage.h"

#include <QApplication>
#include <QFileInfo>
#include <QMenu>
#include <QTextBlock>

#include <memory>

namespace evantor {

void TEVantor::connectMends()
{
    lastTextView_ = Memo1;
    focusFollower_ = connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now == Memo1 || now == Messageview)
            lastTextView_ = now;
    });
    for (MemoEdit* view : {Memo1, static_cast<MemoEdit*>(Messageview)}) {
        connect(view, &MemoEdit::contextMenuOpening, this, [this, view](QMenu* menu) {
            menuView_ = view;
            connect(menu, &QObject::destroyed, this, [this] { menuView_ = nullptr; });
            addMendEntries(*menu, *view);
        });
    }
}

const QWidget& TEVantor::mendView() const
{
    return menuView_ ? *menuView_ : *lastTextView_;
}

TEVantor::MendTarget TEVantor::mendTarget(const QWidget& view) const
{
    MendTarget target;
    if (&view == Messageview) {
        const QTextBlock line = Messageview->lineInQuestion();
        if (const QTextCursor place = Messageview->placeOf(line); !place.isNull()) {
            target.row = place.blockNumber();
            const QVariant subject = Messageview->subjectOf(line);
            if (subject.canConvert<Mends>()) {
                target.finding = subject.value<Mends>();
            }
            return target;
        }
    }
    target.row = Memo1->caretRow();
    return target;
}

Mends TEVantor::mendsOf(const MendTarget& target) const
{
    return target.finding ? *target.finding : repository_->MendsAt(target.row);
}

MoveFolderBox& TEVantor::moveFolderBox()
{
    if (!MoveFolderDialog) {
        MoveFolderDialog = new MoveFolderBox(this, dialogs_);
        connect(MoveFolderDialog, &MoveFolderBox::moveChosen, this, [this](const QString& from, const QString& to) {
            errorBox_.guard([this, &from, &to] {
                const CursorOverride busy(Qt::WaitCursor);
                // The preview's plan is the move confirmed: the box is modal,
                // and the move proves the text is the one it was made over.
                const std::shared_ptr<const FolderMove> plan = std::move(movePlan_.plan);
                if (plan && movePlan_.from == from && movePlan_.to == to)
                    repository().MoveFolder(*plan);
                else
                    repository().MoveFolder(from, to);
                movePlan_ = {};
            });
        });
    }
    return *MoveFolderDialog;
}

void TEVantor::MoveFolderExecute()
{
    const MendTarget target = mendTarget(mendView());
    std::string from = mendsOf(target).folder;
    // A finding without a file of its own: the folder its entry names.
    if (from.empty() && target.finding)
        from = repository().MendsAt(target.row).folder;
    const CodePage& codePage = Memo1->lines().codePage();
    // The box is modal: the text stands still while it is up, and the rows
    // that name paths are read once for every preview it shows.
    const auto rows = std::make_shared<const PathRows>(Memo1->lines());
    const QString start = QFileInfo(repository().FilePath()).absolutePath();
    moveFolderBox().ask(
        codePage.toUnicode(from), start, [this, rows, &codePage](const QString& from, const QString& to) {
            const auto plan = std::make_shared<const FolderMove>(repository().PlanFolderMove(*rows, from, to));
            movePlan_ = {plan, rows, from, to};
            MoveFolderBox::Preview preview;
            preview.refusal = plan->refusal();
            preview.refused =
                plan->refusedField() == FolderMove::Field::From ? MoveFolderBox::Field::From : MoveFolderBox::Field::To;
            preview.count = int(plan->changes().size());
            preview.row = [rows, plan, &codePage](int i) {
                const FolderMove::Change& change = plan->changes()[std::size_t(i)];
                return QStringLiteral("%1: %2 -> %3")
                    .arg(QString::number(change.row), codePage.toUnicode(change.before),
                         codePage.toUnicode(change.after));
            };
            return preview;
        });
}

void TEVantor::RemoveEntryExecute()
{
    const MendTarget target = mendTarget(mendView());
    // A finding's entry must still be the one it spoke of.
    repository().RemoveEntry(target.row, target.finding ? target.finding->entry : std::string());
}

void TEVantor::ListPageExecute()
{
    const MendTarget target = mendTarget(mendView());
    const Mends mends = mendsOf(target);
    if (mends.unlistedPage.empty()) {
        repositoryHost_.inform(
            QStringLiteral("Line :%1 names no page that [Repository Pages] does not list.").arg(target.row));
        return;
    }
    repository().ListPage(mends.unlistedPage);
}

} // namespace evantor
