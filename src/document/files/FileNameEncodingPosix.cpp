/*
 * Keeps POSIX file names whole as a QString even where their bytes are not valid in the system's
 * encoding. fromSystem decodes each piece that Qt turns back into the same bytes, and stores every
 * other byte as a lone surrogate, kKeptByte plus the byte. The public functions use survives and
 * that form to spot such names: shown prints them, argumentName recovers them from argv,
 * unreadableEntries lists them through forEachName, and requireReadable refuses paths that cannot
 * be opened or that collide with such an entry.
 */
#include "files/FileNameEncoding.h"

#include "RepositoryError.h"
#include "files/FolderListing.h"

#include <QFile>

namespace evantor::file_name_encoding {

namespace {

// A kept byte 0xE9 is stored as U+DCE9; only bytes 0x80 to 0xFF are stored this way.
constexpr char16_t kKeptByte = 0xDC00; // plus the byte, 0x80 to 0xFF

bool survives(const QByteArray& bytes)
{
    return QFile::encodeName(QFile::decodeName(bytes)) == bytes;
}

bool isKeptByte(const QString& name, qsizetype at)
{
    const char16_t c = name[at].unicode();
    // A low surrogate right after a high surrogate is half of a real character, not a kept byte.
    return c >= kKeptByte + 0x80 && c <= kKeptByte + 0xFF && (at == 0 || !name[at - 1].isHighSurrogate());
}

// The bytes as a name, every one of them kept: what Qt reads is decoded,
// each byte it cannot read stands as a lone surrogate.
QString fromSystem(const QByteArray& bytes)
{
    if (survives(bytes))
        return QFile::decodeName(bytes);
    QString name;
    for (qsizetype at = 0; at < bytes.size();) {
        const unsigned char lead = static_cast<unsigned char>(bytes[at]);
        // The lead byte only gives how many bytes to try as one character; a piece that does not
        // decode back to itself costs one byte: in "x\xe9.dro", "\xe9.d" fails, so \xe9 becomes
        // U+DCE9 and decoding goes on at ".".
        const qsizetype length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        const QByteArray piece = bytes.mid(at, length);
        if (piece.size() == length && survives(piece)) {
            name += QFile::decodeName(piece);
            at += length;
        } else {
            name += QChar(char16_t(kKeptByte + lead));
            ++at;
        }
    }
    return name;
}

} // namespace

bool isReadable(const QString& name)
{
    return QFile::decodeName(QFile::encodeName(name)) == name;
}

QString shown(const QString& name)
{
    QString text;
    for (qsizetype at = 0; at < name.size(); ++at) {
        if (isKeptByte(name, at))
            text += QStringLiteral("\\x") + QString::number(name[at].unicode() - kKeptByte, 16).toUpper();
        else
            text += name[at];
    }
    return text;
}

QString argumentName(const QString& argument, const QList<QByteArray>& systemArguments)
{
    // Starts at 1 to skip the program's own name, and returns the first argument whose lossy
    // decoding matches.
    for (qsizetype i = 1; i < systemArguments.size(); ++i) {
        const QByteArray& bytes = systemArguments[i];
        if (!survives(bytes) && QFile::decodeName(bytes) == argument)
            return fromSystem(bytes);
    }
    return argument;
}

std::vector<UnreadableEntry> unreadableEntries(const QString& folder)
{
    std::vector<UnreadableEntry> entries;
    // Entries inside a folder whose own name cannot be read are not listed, and an empty list
    // comes back.
    if (!isReadable(folder))
        return entries;
    file_access::forEachName(folder, [&](const file_access::ListedName& entry) {
        const QByteArray bytes(entry.name.data(), qsizetype(entry.name.size()));
        if (!survives(bytes))
            // As QFileInfo::isFile() judges a readable name: a link is followed.
            entries.push_back({fromSystem(bytes), QFile::decodeName(bytes),
                               file_access::followed(folder, entry) == file_access::ListedKind::File});
        return true;
    });
    return entries;
}

void requireReadable(const QString& path)
{
    if (!isReadable(path))
        throw RepositoryError(
            QStringLiteral("Cannot open file %1: its name cannot be read in this system's encoding").arg(shown(path)));
    // Only a part that holds U+FFFD can be what Qt made of an unreadable name.
    for (qsizetype start = 0; start < path.size();) {
        qsizetype end = path.indexOf(QLatin1Char('/'), start);
        if (end < 0)
            end = path.size();
        const QString part = path.mid(start, end - start);
        if (part.contains(QChar::ReplacementCharacter)) {
            const QString folder = start == 0   ? QStringLiteral(".")
                                   : start == 1 ? QStringLiteral("/")
                                                : path.left(start - 1);
            for (const UnreadableEntry& entry : unreadableEntries(folder)) {
                if (entry.decoded == part)
                    throw RepositoryError(QStringLiteral("Cannot open file %1: its name cannot be told apart from "
                                                         "that of %2, which cannot be read in this system's encoding")
                                              .arg(path, shown(path.left(start) + entry.name)));
            }
        }
        start = end + 1;
    }
}

} // namespace evantor::file_name_encoding
