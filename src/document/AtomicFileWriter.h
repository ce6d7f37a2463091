#pragma once

#include <QSaveFile>
#include <QString>

#include <string_view>

namespace evantor {

// Replaces a file only once all of its new bytes are on disk: they go to a
// file beside it, which takes the target's place at commit(). Until then, and
// after any failure, the target is as it was and nothing is left beside it.
//
// A symbolic link is written through to its target and stays a link; the new
// file keeps the old one's permission bits and, where allowed, its owner. A
// target without any write permission is never replaced, not even for root.
// On Windows the target is held for this program alone while the new bytes
// are written, so a file that another program has open is not replaced.
//
// Throws RepositoryError: "Cannot create file %s" when the file cannot be
// written, "Stream write error" when writing or committing fails.
class AtomicFileWriter {
public:
    explicit AtomicFileWriter(const QString& path);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    void write(std::string_view bytes);
    void commit();

private:
    [[noreturn]] void fail();
    bool syncToDisk();
    void release();

    QSaveFile file_;
#ifdef _WIN32
    void* hold_ = nullptr; // the target's handle, opened with no sharing
#endif
    bool committed_ = false;
};

} // namespace evantor
