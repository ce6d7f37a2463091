#include "files/LeftoverFiles.h"

#include "files/FolderListing.h"

#include <QDir>
#include <QFileInfo>

#include <memory>

#include <aclapi.h>
#include <windows.h>

namespace evantor::leftover_files {

namespace {

constexpr qsizetype kUniqueEnding = 6;

std::wstring native(const QString& path)
{
    return QDir::toNativeSeparators(path).toStdWString();
}

HANDLE handleOf(const file_access::NativeFile& file)
{
    return reinterpret_cast<HANDLE>(file.handle());
}

bool isUniqueEnding(QStringView ending)
{
    if (ending.size() != kUniqueEnding)
        return false;
    for (const QChar c : ending) {
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')))
            return false;
    }
    return true;
}

// A security identifier, copied out of whatever held it.
using Sid = std::unique_ptr<BYTE[]>;

Sid copyOf(PSID sid)
{
    if (!sid || !IsValidSid(sid))
        return {};
    const DWORD length = GetLengthSid(sid);
    Sid copy(new BYTE[length]);
    return CopySid(length, copy.get(), sid) ? std::move(copy) : Sid();
}

Sid ownerOf(HANDLE file)
{
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetSecurityInfo(file, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr, nullptr,
                        &descriptor)
        != ERROR_SUCCESS)
        return {};
    Sid copy = copyOf(owner);
    LocalFree(descriptor);
    return copy;
}

// This user, and the owner that what it creates gets (an elevated
// administrator's files belong to the Administrators group).
std::vector<Sid> ourselves()
{
    std::vector<Sid> sids;
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return sids;
    for (const TOKEN_INFORMATION_CLASS kind : {TokenUser, TokenOwner}) {
        DWORD length = 0;
        GetTokenInformation(token, kind, nullptr, 0, &length);
        if (length == 0)
            continue;
        const std::unique_ptr<BYTE[]> buffer(new BYTE[length]);
        if (!GetTokenInformation(token, kind, buffer.get(), length, &length))
            continue;
        const PSID sid = kind == TokenUser ? reinterpret_cast<TOKEN_USER*>(buffer.get())->User.Sid
                                           : reinterpret_cast<TOKEN_OWNER*>(buffer.get())->Owner;
        if (Sid copy = copyOf(sid))
            sids.push_back(std::move(copy));
    }
    CloseHandle(token);
    return sids;
}

bool isOneOf(const Sid& owner, const std::vector<Sid>& sids)
{
    if (!owner)
        return false;
    for (const Sid& sid : sids) {
        if (EqualSid(owner.get(), sid.get()))
            return true;
    }
    return false;
}

// A file nobody but a save could have made, as far as the file itself
// says: one name, no folder, no link.
bool couldBeASaves(const BY_HANDLE_FILE_INFORMATION& info)
{
    return info.nNumberOfLinks == 1
           && !(info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT));
}

std::int64_t ticks(const FILETIME& time)
{
    return std::int64_t((std::uint64_t(time.dwHighDateTime) << 32) | time.dwLowDateTime);
}

} // namespace

std::vector<Found> find(const QString& path, const FileStamp& opened, const QStringList& infixes, Place place)
{
    std::vector<Found> found;
    const QString target = QFileInfo(path).canonicalFilePath();
    if (target.isEmpty() || !QFileInfo(target).isFile())
        return found;
    const file_access::NativeFile original(reinterpret_cast<std::intptr_t>(
        CreateFileW(native(target).c_str(), FILE_READ_ATTRIBUTES | READ_CONTROL,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr)));
    BY_HANDLE_FILE_INFORMATION originalInfo{};
    if (handleOf(original) == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(handleOf(original), &originalInfo)
        || originalInfo.dwVolumeSerialNumber != opened.device
        || ((std::uint64_t(originalInfo.nFileIndexHigh) << 32) | originalInfo.nFileIndexLow) != opened.inode)
        return found;
    std::vector<Sid> owners = ourselves();
    if (Sid owner = ownerOf(handleOf(original)))
        owners.push_back(std::move(owner));

    const QString home = QFileInfo(target).absolutePath();
    QStringList prefixes;
    for (const QString& infix : infixes)
        prefixes.append(QFileInfo(target).fileName() + infix);
    QString folder = home;
    if (place == Place::TemporaryFolder) {
        // A save keeps its backup here whenever it could make none beside
        // the file, a full folder as well as one that takes no new file, so
        // it is looked for here whatever the folder allows now; only a file
        // that lives here is not listed twice.
        folder = QFileInfo(QDir::tempPath()).canonicalFilePath();
        if (folder.isEmpty() || folder.compare(home, Qt::CaseInsensitive) == 0)
            return found;
    }
    file_access::forEachName(folder, [&](const file_access::ListedName& entry) {
        const QString name = file_access::nameText(entry.name);
        // Names on Windows match whatever their letter case.
        int kind = 0;
        while (kind < prefixes.size()
               && !(name.startsWith(prefixes[kind], Qt::CaseInsensitive)
                    && isUniqueEnding(QStringView(name).mid(prefixes[kind].size()))))
            ++kind;
        if (kind == prefixes.size() || entry.kind != file_access::ListedKind::File)
            return true;
        const QString file = folder + QLatin1Char('/') + name;
        // Opened only to ask about it, the link itself were the name one
        // now: this asks no program to let go of it, and is closed again.
        const file_access::NativeFile asked(reinterpret_cast<std::intptr_t>(
            CreateFileW(native(file).c_str(), FILE_READ_ATTRIBUTES | READ_CONTROL,
                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                        FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr)));
        if (handleOf(asked) == INVALID_HANDLE_VALUE)
            return true;
        BY_HANDLE_FILE_INFORMATION info{};
        if (!GetFileInformationByHandle(handleOf(asked), &info) || !couldBeASaves(info)
            || !isOneOf(ownerOf(handleOf(asked)), owners))
            return true;
        Found leftover;
        leftover.path = QDir::toNativeSeparators(file); // named beside the file, as Windows names it
        leftover.kind = kind;
        leftover.size = std::int64_t((std::uint64_t(info.nFileSizeHigh) << 32) | info.nFileSizeLow);
        leftover.modified = ticks(info.ftLastWriteTime);
        leftover.device = info.dwVolumeSerialNumber;
        leftover.index = (std::uint64_t(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
        found.push_back(std::move(leftover));
        return true;
    });
    return found;
}

std::optional<std::int64_t> bornAt(const file_access::NativeFile&)
{
    return std::nullopt;
}

file_access::NativeFile open(const Found& found)
{
    // Shared for reading alone: a save that still writes the file holds it
    // for itself, and this fails. DELETE, so that the very file checked is
    // the one removed.
    file_access::NativeFile opened(
        reinterpret_cast<std::intptr_t>(CreateFileW(native(found.path).c_str(), GENERIC_READ | DELETE, FILE_SHARE_READ,
                                                    nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr)));
    if (handleOf(opened) == INVALID_HANDLE_VALUE)
        return file_access::NativeFile();
    BY_HANDLE_FILE_INFORMATION info{};
    // The file checked when it was found, so its owner is the one checked.
    if (!GetFileInformationByHandle(handleOf(opened), &info) || !couldBeASaves(info)
        || info.dwVolumeSerialNumber != found.device
        || ((std::uint64_t(info.nFileIndexHigh) << 32) | info.nFileIndexLow) != found.index)
        return file_access::NativeFile();
    return opened;
}

bool remove(const Found&, file_access::NativeFile& opened)
{
    if (!opened.isOpen())
        return false;
    // The handle is the file that was checked, whatever its name leads to
    // now; it goes once the handle is closed.
    FILE_DISPOSITION_INFO disposition{};
    disposition.DeleteFile = TRUE;
    const bool removed =
        SetFileInformationByHandle(handleOf(opened), FileDispositionInfo, &disposition, sizeof disposition);
    opened = file_access::NativeFile();
    return removed;
}

} // namespace evantor::leftover_files
