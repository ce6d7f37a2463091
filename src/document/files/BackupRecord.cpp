/*
 * Writes and reads the record at the head of a save-in-place backup. bytes() lays out fixed
 * little-endian fields, then the UTF-8 path, then a checksum of all before it. read() checks the
 * magic, version, sizes and checksum, and that the old text fills the rest of the file. Only if
 * every check passes does it fill record and textAt.
 */
#include "files/BackupRecord.h"

#include <cstring>
#include <string_view>

namespace evantor {

namespace fa = file_access;

namespace {

// The length is given explicitly, so the leading NUL counts as one of the 16 bytes.
constexpr std::string_view kMagic("\0EVantor backup\n", 16);
constexpr std::uint32_t kVersion = 1;
// Up to the path's size, then the path and the checksum.
constexpr std::size_t kFixedPart = 76;
constexpr std::size_t kChecksumSize = 8;
// A longer path is no path a system gives.
constexpr std::uint32_t kLongestPath = 1 << 20;

// Little-endian: low byte first, so put<4>(out, 1) appends 01 00 00 00.
template <int Bytes>
void put(QByteArray& out, std::uint64_t value)
{
    for (int i = 0; i < Bytes; ++i)
        out.append(char((value >> (8 * i)) & 0xFF));
}

std::uint64_t take(const char* in, int bytes)
{
    std::uint64_t value = 0;
    // Walks from the last byte down, so the first byte ends lowest, the inverse of put.
    for (int i = bytes - 1; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(in[i]);
    return value;
}

} // namespace

QByteArray BackupRecord::bytes() const
{
    const QByteArray name = path.toUtf8();
    QByteArray out;
    out.reserve(qsizetype(kFixedPart + kChecksumSize) + name.size());
    out.append(kMagic.data(), qsizetype(kMagic.size()));
    put<4>(out, kVersion);
    // 76 + 8 = 84 bytes plus the path, as read() demands.
    put<4>(out, std::uint64_t(kFixedPart + kChecksumSize) + std::uint64_t(name.size()));
    put<8>(out, device);
    put<8>(out, inode);
    put<8>(out, std::uint64_t(oldText.size));
    put<8>(out, oldText.checksum);
    put<8>(out, std::uint64_t(newText.size));
    put<8>(out, newText.checksum);
    put<4>(out, std::uint64_t(name.size()));
    out.append(name);
    // Covers magic through path; the checksum itself is not included.
    put<8>(out, TextDigest::of(std::string_view(out.constData(), std::size_t(out.size()))).checksum);
    return out;
}

BackupRecord::Reading BackupRecord::read(const fa::NativeFile& file, std::int64_t size, BackupRecord& record,
                                         std::int64_t& textAt)
{
    char fixed[kFixedPart];
    const std::int64_t got = fa::readAt(file, 0, fixed, sizeof fixed);
    // A start other than the magic is no record; only a failed read makes it Broken.
    if (got < std::int64_t(kMagic.size()) || std::memcmp(fixed, kMagic.data(), kMagic.size()) != 0)
        return got < 0 ? Reading::Broken : Reading::NoRecord;
    if (got < std::int64_t(sizeof fixed) || take(fixed + 16, 4) != kVersion)
        return Reading::Broken;
    const std::uint64_t recordSize = take(fixed + 20, 4);
    // Path size sits in the last 4 bytes of the fixed part.
    const std::uint64_t pathSize = take(fixed + 72, 4);
    // Bounded before rest is allocated from it.
    if (pathSize > kLongestPath || recordSize != kFixedPart + kChecksumSize + pathSize)
        return Reading::Broken;
    QByteArray rest(qsizetype(pathSize + kChecksumSize), Qt::Uninitialized);
    if (fa::readAt(file, std::int64_t(kFixedPart), rest.data(), std::size_t(rest.size())) != rest.size())
        return Reading::Broken;
    TextDigester digester;
    digester.add(std::string_view(fixed, sizeof fixed));
    digester.add(std::string_view(rest.constData(), std::size_t(pathSize)));
    if (digester.digest().checksum != take(rest.constData() + pathSize, 8))
        return Reading::Broken;
    BackupRecord read;
    read.device = take(fixed + 24, 8);
    read.inode = take(fixed + 32, 8);
    read.oldText = {std::int64_t(take(fixed + 40, 8)), take(fixed + 48, 8)};
    read.newText = {std::int64_t(take(fixed + 56, 8)), take(fixed + 64, 8)};
    read.path = QString::fromUtf8(rest.constData(), qsizetype(pathSize));
    // The old text is all that follows: a backup of another length is cut
    // short or grown since.
    if (read.oldText.size < 0 || read.newText.size < 0 || size - std::int64_t(recordSize) != read.oldText.size)
        return Reading::Broken;
    // record and textAt stay untouched on every failing return.
    record = std::move(read);
    textAt = std::int64_t(recordSize);
    return Reading::Record;
}

} // namespace evantor
