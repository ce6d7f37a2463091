#include "text/TextFileReader.h"

#include "RepositoryError.h"
#include "files/FileAccess.h"
#include "text/LineBreakNormalizer.h"

#include <QFile>

#include <algorithm>
#include <cstring>
#include <memory>

namespace evantor {

namespace {

constexpr std::int64_t kChunk = std::int64_t(1) << 20;

// How often a file that changes while it is read is read again.
constexpr int kReads = 5;

// The system's file, closed on every way out.
class InputFile {
public:
    explicit InputFile(const QString& path) : path_(path), file_(file_access::openToRead(path))
    {
        if (!file_.isOpen())
            throw RepositoryError(QStringLiteral("Cannot open file %1: %2").arg(path, file_access::failureReason()));
    }

    std::int64_t size() const { return std::max<std::int64_t>(file_access::sizeOf(file_), 0); }

    // What the file is now, from the descriptor that is read: the name may
    // lead elsewhere by now. Where it is, only where asked.
    FileStamp stamp() const { return file_access::stampOf(file_, {}); }
    QString place() const { return file_access::placeOf(file_, path_); }

    // Bytes read into buffer; 0 at the end.
    std::int64_t read(char* buffer, std::size_t length)
    {
        const std::int64_t got = file_access::readSome(file_, buffer, length);
        if (got < 0)
            failed();
        return got;
    }

    void rewind()
    {
        if (!file_access::rewind(file_))
            failed();
    }

private:
    [[noreturn]] void failed() const
    {
        throw RepositoryError(
            QStringLiteral("Stream read error in file %1: %2").arg(path_, file_access::failureReason()));
    }

    QString path_;
    file_access::NativeFile file_;
};

[[noreturn]] void exceedsCapacity()
{
    throw RepositoryError(QStringLiteral("Text exceeds memo capacity"));
}

std::string readWhole(InputFile& file, const QString& path, std::int64_t capacity, const CodePage& codePage)
{
    const std::int64_t size = file.size();
    if (size > capacity)
        exceedsCapacity(); // breaks only ever grow the text

    std::string text;
    text.reserve(std::size_t(size) + 2); // room for a final lone CR
    // A small file needs no big buffer; one that grows while read still
    // reads to its end, in more pieces.
    const std::size_t chunkSize = std::size_t(std::clamp<std::int64_t>(size + 1, 4096, kChunk));
    const std::unique_ptr<char[]> chunk(new char[chunkSize]); // read() fills it, no need to zero it
    LineBreakNormalizer normalizer(codePage);
    std::int64_t consumed = 0;
    for (;;) {
        const std::int64_t got = file.read(chunk.get(), chunkSize);
        if (got == 0)
            break;
        if (const void* nul = std::memchr(chunk.get(), 0, std::size_t(got))) {
            const auto offset = consumed + (static_cast<const char*>(nul) - chunk.get());
            throw RepositoryError(QStringLiteral("Cannot open file %1: it holds a NUL byte at offset %2, so it is no "
                                                 "text file")
                                      .arg(path)
                                      .arg(offset));
        }
        const std::string_view bytes(chunk.get(), std::size_t(got));
        // Loose line breaks grow the text beyond the file's size: then grow
        // the buffer once by what the rest of the file is likely to need,
        // rather than doubling it.
        const std::size_t needed = bytes.size() + LineBreakNormalizer::maxGrowth(bytes);
        if (text.capacity() - text.size() < needed) {
            const double ratio = double(text.size() + needed) / double(consumed + got);
            const auto rest = std::max<std::int64_t>(size - consumed - got, 0);
            const std::size_t estimate = text.size() + needed + std::size_t(double(rest) * ratio * 1.05) + chunkSize;
            // A file of unknown size (the system says 0) grows by half each
            // time, so that reading it on stays linear.
            text.reserve(rest > 0 ? estimate : std::max(estimate, text.capacity() + text.capacity() / 2));
        }
        normalizer.feed(bytes, text);
        consumed += got;
        if (std::int64_t(text.size()) > capacity)
            exceedsCapacity();
    }
    normalizer.finish(text);
    if (std::int64_t(text.size()) > capacity)
        exceedsCapacity();
    return text;
}

} // namespace

std::string readTextFile(const QString& path, std::int64_t capacity, const CodePage& codePage, FileStamp* read)
{
    InputFile file(path);
    if (file.size() > capacity)
        exceedsCapacity(); // at once, before anything else is asked of the file
    // The text belongs to the file as it was while every byte was read: one
    // that another program wrote meanwhile is read again, and the stamp a
    // save compares with is that of the very file read, never of what the
    // name led to afterwards.
    for (int pass = 1;; ++pass) {
        const FileStamp before = file.stamp();
        std::string text = readWhole(file, path, capacity, codePage);
        const FileStamp after = file.stamp();
        if (after == before) {
            if (read) {
                *read = after;
                read->place = file.place();
            }
            return text;
        }
        if (pass == kReads)
            throw RepositoryError(QStringLiteral("Cannot open file %1: another program kept changing it while it "
                                                 "was read; open it again once that program is done")
                                      .arg(path));
        file.rewind();
    }
}

} // namespace evantor
