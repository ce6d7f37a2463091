#include "files/AtomicFileWriter.h"

#include "RepositoryError.h"

#include <QDir>

namespace evantor {

namespace fa = file_access;

namespace {

QString writeError(const QString& reason)
{
    return QStringLiteral("Stream write error: %1").arg(reason);
}

RepositoryError refusal(const QString& path, const QString& reason)
{
    return RepositoryError(QStringLiteral("Cannot create file %1: %2").arg(path, reason),
                           RepositoryError::Kind::Refused);
}

} // namespace

AtomicFileWriter::AtomicFileWriter(const QString& path, const std::function<TextDigest()>& digestOfText,
                                   SaveCheck* check)
    : path_(path), check_(check)
{
    if (!fa::locate(path, place_))
        cannotCreate();
    fa::SaveTarget target;
    if (!fa::openTarget(place_, target_, target))
        cannotCreate();
    if (check_ && !(target.stamp == check_->expected)) {
        target_ = fa::NativeFile();
        cannotCreate(QStringLiteral("it changed after it was checked, so nothing was written; saving again asks "
                                    "about it as it is now"));
    }
    if (!target.exists || target.renameKeepsIdentity) {
        // A file of its own gets what any new file gets; one that takes an
        // old file's place is the writer's alone until it has its rules.
        out_ = fa::createBeside(place_, AtomicFileWriter::kNewFileInfix, newPlace_,
                                target.exists ? fa::NewFileRights::WriterOnly : fa::NewFileRights::AsAnyNewFile);
        if (!out_.isOpen() && !target.exists)
            cannotCreate();
        if (out_.isOpen()) {
            // Given now to learn whether it can be, and again after the last
            // write, which clears part of it.
            if (!target.exists || fa::copyIdentity(target_, out_)) {
                method_ = SaveMethod::Rename;
                return;
            }
            out_ = fa::NativeFile();
            fa::removeFile(newPlace_);
            newPlace_ = {};
        }
    }
    startInPlace(digestOfText, target.stamp);
}

void AtomicFileWriter::startInPlace(const std::function<TextDigest()>& digestOfText, const FileStamp& identity)
{
    method_ = SaveMethod::InPlace;
    if (!fa::readWriteClearedMarks(target_, marks_))
        cannotCreate();
    oldSize_ = fa::sizeOf(target_);
    // Nothing has changed yet: a failure up to the backup leaves no trace.
    const TextDigest text = digestOfText();
    reserved_ = text.size > 0;
    if (oldSize_ < 0 || !fa::reserve(target_, text.size))
        fail();
    if (!backup_.make(place_, target_, identity, oldSize_, text)) {
        // Not the file's own disk: the user must know where room is wanting.
        if (backup_.isInTemporaryFolder())
            fail(QStringLiteral("%1 in the temporary folder %2, where the old text is kept while the file is "
                                "written in place")
                     .arg(fa::failureReason(), QDir::toNativeSeparators(fa::temporaryFolder())));
        fail();
    }
    // What the backup holds is what the file is given back.
    oldSize_ = backup_.textSize();
}

// Gives the file its old bytes back, and what cutting, writing or even
// reserving space cleared.
bool AtomicFileWriter::restore()
{
    const bool wrote = touched_;
    if (wrote && !(backup_.copyBack(target_) && fa::truncateTo(target_, oldSize_)))
        return false;
    // Cut back to the old length, the file gave back the space reserved;
    // untouched, it gives it back here.
    if (!wrote && reserved_)
        fa::releaseReserve(target_);
    // Were that to fail, nothing further could mend it; the bytes are back.
    if (wrote || reserved_)
        fa::restoreWriteClearedMarks(target_, marks_);
    if (wrote && !fa::syncToDisk(target_))
        return false;
    touched_ = false;
    return true;
}

// Leaves the file as it was and nothing beside it; the backup only stays
// where it alone still holds the old bytes.
void AtomicFileWriter::abandon() noexcept
{
    done_ = true;
    if (method_ == SaveMethod::Rename) {
        out_ = fa::NativeFile();
        target_ = fa::NativeFile();
        if (!newPlace_.path.isEmpty())
            fa::removeFile(newPlace_);
        return;
    }
    const bool restored = target_.isOpen() && restore();
    // What the file holds is what was checked, with new times: the next
    // save must not take that for another program's work.
    if (restored && check_)
        check_->left = fa::stampOf(target_, place_);
    target_ = fa::NativeFile();
    if (restored)
        backup_.remove();
}

void AtomicFileWriter::cannotCreate() const
{
    cannotCreate(fa::failureReason());
}

// Every refusal goes through here.
void AtomicFileWriter::cannotCreate(const QString& reason) const
{
    throw refusal(path_, reason);
}

void AtomicFileWriter::refuseUnwritable(const QString& path)
{
    fa::FilePlace place;
    // Where the name leads nowhere, the save itself says why.
    if (fa::locate(path, place) && !fa::mayWrite(place))
        throw refusal(path, fa::failureReason());
}

void AtomicFileWriter::fail()
{
    fail(fa::failureReason());
}

void AtomicFileWriter::fail(const QString& reason)
{
    const bool inPlace = method_ == SaveMethod::InPlace;
    abandon();
    if (inPlace && touched_)
        throw RepositoryError(QStringLiteral("%1. The file's old text is kept in %2")
                                  .arg(writeError(reason), QDir::toNativeSeparators(backup_.path())));
    throw RepositoryError(writeError(reason));
}

AtomicFileWriter::~AtomicFileWriter()
{
    if (!done_)
        abandon();
}

void AtomicFileWriter::write(std::string_view bytes)
{
    if (method_ == SaveMethod::Rename) {
        if (!fa::writeAll(out_, bytes))
            fail();
    } else {
        touched_ = true;
        if (!fa::writeAt(target_, written_, bytes))
            fail();
    }
    written_ += std::int64_t(bytes.size());
}

void AtomicFileWriter::commit()
{
    if (method_ == SaveMethod::Rename) {
        // After the last write; a delayed allocation may still run out of
        // space in the sync.
        if ((target_.isOpen() && !fa::copyIdentity(target_, out_)) || !fa::syncToDisk(out_))
            fail();
        // The new file cannot take the target's place while it is held.
        target_ = fa::NativeFile();
        if (!fa::replaceWith(out_, newPlace_, place_))
            fail();
        done_ = true;
        if (check_)
            check_->left = out_.isOpen() ? fa::stampOf(out_, place_) : fa::stampAt(place_);
        out_ = fa::NativeFile();
        return;
    }
    touched_ = true;
    if (!fa::truncateTo(target_, written_) || !fa::restoreWriteClearedMarks(target_, marks_)
        || !fa::syncToDisk(target_))
        fail();
    done_ = true;
    if (check_)
        check_->left = fa::stampOf(target_, place_);
    target_ = fa::NativeFile();
    // The new bytes are on disk: a backup that cannot be removed is only
    // litter, which the next Open takes for what it is.
    backup_.remove();
}

} // namespace evantor
