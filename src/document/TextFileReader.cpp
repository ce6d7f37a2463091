#include "TextFileReader.h"

#include "LineBreakNormalizer.h"
#include "RepositoryError.h"

#include <QFile>

#include <algorithm>
#include <cstring>
#include <memory>

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace evantor {

namespace {

constexpr std::int64_t kChunk = std::int64_t(1) << 20;

QString cannotOpen(const QString& path)
{
    return QStringLiteral("Cannot open file %1").arg(path);
}

// The system's file handle, closed on every way out.
class InputFile {
public:
    explicit InputFile(const QString& path)
    {
#ifdef _WIN32
        handle_ = CreateFileW(reinterpret_cast<const wchar_t*>(path.utf16()), GENERIC_READ,
                              FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                              nullptr);
        if (handle_ == INVALID_HANDLE_VALUE || GetFileType(handle_) != FILE_TYPE_DISK)
            refuse(path);
        BY_HANDLE_FILE_INFORMATION info{};
        if (!GetFileInformationByHandle(handle_, &info)
            || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            refuse(path);
        size_ = (std::int64_t(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
#else
        // Non-blocking, so that a named pipe given as a file cannot hang the
        // program; anything but a regular file is refused below anyway.
        fd_ = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
        struct stat st {};
        if (fd_ < 0 || ::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode))
            refuse(path);
        size_ = st.st_size;
#endif
    }
    ~InputFile() { close(); }
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    std::int64_t size() const { return size_; }

    // Bytes read into buffer; 0 at the end; -1 on failure.
    std::int64_t read(char* buffer, std::size_t length)
    {
#ifdef _WIN32
        DWORD got = 0;
        if (!ReadFile(handle_, buffer, DWORD(length), &got, nullptr))
            return -1;
        return got;
#else
        for (;;) {
            const ssize_t got = ::read(fd_, buffer, length);
            if (got >= 0 || errno != EINTR)
                return got;
        }
#endif
    }

private:
    void close()
    {
#ifdef _WIN32
        if (handle_ != INVALID_HANDLE_VALUE)
            CloseHandle(handle_);
        handle_ = INVALID_HANDLE_VALUE;
#else
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
#endif
    }

    // A constructor that throws runs no destructor: close here, or a folder
    // given as a file stays open (and locked, on Windows).
    [[noreturn]] void refuse(const QString& path)
    {
        close();
        throw RepositoryError(cannotOpen(path));
    }

#ifdef _WIN32
    HANDLE handle_ = INVALID_HANDLE_VALUE;
#else
    int fd_ = -1;
#endif
    std::int64_t size_ = 0;
};

[[noreturn]] void exceedsCapacity()
{
    throw RepositoryError(QStringLiteral("Text exceeds memo capacity"));
}

} // namespace

std::string readTextFile(const QString& path, std::int64_t capacity, const CodePage& codePage)
{
    InputFile file(path);
    if (file.size() > capacity)
        exceedsCapacity(); // breaks only ever grow the text

    std::string text;
    text.reserve(std::size_t(file.size()) + 2); // room for a final lone CR
    // A small file needs no big buffer; one that grows while read still
    // reads to its end, in more pieces.
    const std::size_t chunkSize = std::size_t(std::clamp<std::int64_t>(file.size() + 1, 4096, kChunk));
    const std::unique_ptr<char[]> chunk(new char[chunkSize]); // read() fills it, no need to zero it
    LineBreakNormalizer normalizer(codePage);
    std::int64_t consumed = 0;
    for (;;) {
        const std::int64_t got = file.read(chunk.get(), chunkSize);
        if (got < 0)
            throw RepositoryError(QStringLiteral("Stream read error"));
        if (got == 0)
            break;
        if (const void* nul = std::memchr(chunk.get(), 0, std::size_t(got))) {
            const auto offset = consumed + (static_cast<const char*>(nul) - chunk.get());
            throw RepositoryError(
                QStringLiteral("Cannot open file %1: it holds a NUL byte at offset %2, so it is no "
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
            const auto rest = std::max<std::int64_t>(file.size() - consumed - got, 0);
            text.reserve(text.size() + needed + std::size_t(double(rest) * ratio * 1.05) + chunkSize);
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

} // namespace evantor
