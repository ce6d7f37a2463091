#include "AtomicFileWriter.h"

#include "RepositoryError.h"

#include <QFileInfo>

#include <memory>

namespace evantor {

namespace fa = fileaccess;

namespace {

constexpr std::size_t kCopyChunk = std::size_t(1) << 20;
const QString kNewSuffix = QStringLiteral(".evantor-new-");
const QString kBackupSuffix = QStringLiteral(".evantor-backup-");

// The file that really gets replaced: a link's final target, even where that
// target does not exist yet.
QString resolveLinks(const QString& path)
{
    QFileInfo info(path);
    for (int depth = 0; info.isSymLink() && depth < 40; ++depth)
        info.setFile(info.symLinkTarget());
    return info.absoluteFilePath();
}

QString writeError(const QString& reason)
{
    return QStringLiteral("Stream write error: %1").arg(reason);
}

// Copies length bytes from the start of one file to the start of another.
bool copyBytes(const fa::NativeFile& from, const fa::NativeFile& to, std::int64_t length)
{
    const std::unique_ptr<char[]> chunk(new char[kCopyChunk]);
    for (std::int64_t at = 0; at < length;) {
        const std::size_t want = std::size_t(std::min<std::int64_t>(length - at, std::int64_t(kCopyChunk)));
        const std::int64_t got = fa::readAt(from, at, chunk.get(), want);
        if (got < 0)
            return false;
        if (got == 0)
            break; // shorter than it was: the rest is cut off by the caller
        if (!fa::writeAt(to, at, std::string_view(chunk.get(), std::size_t(got))))
            return false;
        at += got;
    }
    return true;
}

} // namespace

AtomicFileWriter::AtomicFileWriter(const QString& path, const std::function<std::int64_t()>& sizeOfText)
    : path_(path), target_(resolveLinks(path))
{
    const fa::SaveTarget target = fa::inspect(target_);
    if (target.isFolder || (target.exists && !target.writable))
        cannotCreate();
    if (!target.exists || target.renameKeepsIdentity) {
        if (!fa::holdAgainstOthers(target_, hold_))
            cannotCreate();
        out_ = fa::createBeside(target_, kNewSuffix, newPath_);
        if (!out_.isOpen() && !target.exists)
            cannotCreate();
        if (out_.isOpen()) {
            if (!target.exists || fa::copyIdentity(target_, out_)) {
                method_ = SaveMethod::Rename;
                return;
            }
            out_ = fa::NativeFile();
            fa::removeFile(newPath_);
            newPath_.clear();
        }
        hold_ = fa::NativeFile(); // in place holds the file itself
    }
    startInPlace(sizeOfText);
}

void AtomicFileWriter::startInPlace(const std::function<std::int64_t()>& sizeOfText)
{
    method_ = SaveMethod::InPlace;
    out_ = fa::openToUpdate(target_);
    if (!out_.isOpen())
        cannotCreate();
    oldSize_ = fa::sizeOf(out_);
    // Nothing has changed yet: a failure up to the backup leaves no trace.
    const std::int64_t size = sizeOfText();
    if (oldSize_ < 0 || !fa::reserve(out_, size) || !backUp()) {
        const QString reason = fa::failureReason();
        abandon();
        throw RepositoryError(writeError(reason));
    }
}

bool AtomicFileWriter::backUp()
{
    backup_ = fa::createBeside(target_, kBackupSuffix, backupPath_);
    if (!backup_.isOpen())
        backup_ = fa::createTemporary(target_, kBackupSuffix, backupPath_);
    return backup_.isOpen() && copyBytes(out_, backup_, oldSize_) && fa::syncToDisk(backup_);
}

bool AtomicFileWriter::restore()
{
    if (!touched_)
        return true;
    if (copyBytes(backup_, out_, oldSize_) && fa::truncateTo(out_, oldSize_) && fa::syncToDisk(out_)) {
        touched_ = false;
        return true;
    }
    return false;
}

// Leaves the file as it was and nothing beside it; the backup only stays
// where it alone still holds the old bytes.
void AtomicFileWriter::abandon() noexcept
{
    done_ = true;
    if (method_ == SaveMethod::Rename) {
        out_ = fa::NativeFile();
        hold_ = fa::NativeFile();
        if (!newPath_.isEmpty())
            fa::removeFile(newPath_);
        return;
    }
    const bool restored = restore();
    out_ = fa::NativeFile();
    backup_ = fa::NativeFile();
    if (restored && !backupPath_.isEmpty())
        fa::removeFile(backupPath_);
}

void AtomicFileWriter::cannotCreate() const
{
    throw RepositoryError(QStringLiteral("Cannot create file %1: %2").arg(path_, fa::failureReason()),
                          RepositoryError::Kind::Refused);
}

void AtomicFileWriter::fail()
{
    const QString reason = fa::failureReason();
    const bool inPlace = method_ == SaveMethod::InPlace;
    abandon();
    if (inPlace && touched_)
        throw RepositoryError(QStringLiteral("%1. The file's old text is kept in %2")
                                  .arg(writeError(reason), backupPath_));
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
        if (!fa::writeAt(out_, written_, bytes))
            fail();
    }
    written_ += std::int64_t(bytes.size());
}

void AtomicFileWriter::commit()
{
    if (method_ == SaveMethod::Rename) {
        // A delayed allocation may still run out of space here.
        if (!fa::syncToDisk(out_))
            fail();
        out_ = fa::NativeFile();
        // The new file cannot take the target's place while it is held.
        hold_ = fa::NativeFile();
        if (!fa::replaceWith(newPath_, target_))
            fail();
        done_ = true;
        return;
    }
    touched_ = true;
    if (!fa::truncateTo(out_, written_) || !fa::syncToDisk(out_))
        fail();
    done_ = true;
    out_ = fa::NativeFile();
    backup_ = fa::NativeFile();
    // The new bytes are on disk: a backup that cannot be removed is only litter.
    fa::removeFile(backupPath_);
}

} // namespace evantor
