#include "AtomicFileWriter.h"

#include "RepositoryError.h"

#include <QFileInfo>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace evantor {

namespace {

// The file that really gets replaced: a link's final target, even where that
// target does not exist yet.
QString resolveLinks(const QString& path)
{
    QFileInfo info(path);
    for (int depth = 0; info.isSymLink() && depth < 40; ++depth)
        info.setFile(info.symLinkTarget());
    return info.absoluteFilePath();
}

bool isReadOnly(const QFileInfo& target)
{
    if (!target.exists())
        return false;
    // Root may write anything, and WriteUser says so for root: the owner,
    // group and other bits are what the owner asked for.
    constexpr auto anyWrite = QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    return !target.isWritable() || !(target.permissions() & anyWrite);
}

} // namespace

AtomicFileWriter::AtomicFileWriter(const QString& path) : file_(resolveLinks(path))
{
    const QFileInfo target(file_.fileName());
    const QString message = QStringLiteral("Cannot create file %1").arg(path);
    if (target.isDir() || isReadOnly(target))
        throw RepositoryError(message);
#ifdef _WIN32
    if (target.exists()) {
        // Fails while any other program has the file open, as a create would.
        const HANDLE hold = CreateFileW(reinterpret_cast<const wchar_t*>(file_.fileName().utf16()),
                                        GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                        nullptr);
        if (hold == INVALID_HANDLE_VALUE)
            throw RepositoryError(message);
        hold_ = hold;
    }
#endif
    file_.setDirectWriteFallback(false);
    if (!file_.open(QIODevice::WriteOnly)) {
        release();
        throw RepositoryError(message);
    }
#ifndef _WIN32
    struct stat st {};
    if (::stat(QFile::encodeName(file_.fileName()).constData(), &st) == 0) {
        // Keeping the owner only works for root, or for a group we are in.
        [[maybe_unused]] const int ignored = ::fchown(file_.handle(), st.st_uid, st.st_gid);
    }
#endif
}

AtomicFileWriter::~AtomicFileWriter()
{
    if (!committed_ && file_.isOpen())
        file_.cancelWriting();
    release();
}

void AtomicFileWriter::release()
{
#ifdef _WIN32
    if (hold_)
        CloseHandle(static_cast<HANDLE>(hold_));
    hold_ = nullptr;
#endif
}

void AtomicFileWriter::fail()
{
    file_.cancelWriting();
    release();
    throw RepositoryError(QStringLiteral("Stream write error"));
}

void AtomicFileWriter::write(std::string_view bytes)
{
    // A short count comes without an error flag: check the count itself.
    if (file_.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size()))
        fail();
}

// The same holds for its sync to disk, where a delayed allocation may still
// run out of space: sync here and look at the answer.
bool AtomicFileWriter::syncToDisk()
{
#ifdef _WIN32
    // Without a descriptor of its own the file cannot be synced from here.
    const int fd = file_.handle();
    return fd < 0 || FlushFileBuffers(reinterpret_cast<HANDLE>(_get_osfhandle(fd))) != 0;
#else
    for (;;) {
        if (::fsync(file_.handle()) == 0)
            return true;
        if (errno != EINTR)
            return errno == EINVAL; // no sync for this kind of file
    }
#endif
}

void AtomicFileWriter::commit()
{
    // commit() does not report a failing final flush: flush first, on our own.
    if (!file_.flush() || file_.error() != QFileDevice::NoError || !syncToDisk())
        fail();
    // The file cannot take the target's place while the target is held open.
    release();
    // A failed commit has already removed the new file.
    committed_ = true;
    if (!file_.commit())
        throw RepositoryError(QStringLiteral("Stream write error"));
}

} // namespace evantor
