#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace evantor {

class LineBuffer;
class ListedFolders;

// A Wine prefix as its drives make it: the Windows path under which a
// program running in that Wine sees a file of this system, and the file it
// opens for a Windows path. The drives are the links in the prefix's
// dosdevices folder, one a letter ("c:" -> "../drive_c", "z:" -> "/");
// names with two colons there ("d::") are raw devices, and "com1" and its
// kind are ports, none of them drives.
//
// A folder is a prefix only where Wine itself would run in it: it and its
// dosdevices folder belong to the user who runs this program. Wine refuses
// a prefix that another user owns, and one that another user planted, say
// in /tmp, must not decide the paths of anyone else's entries.
class WinePrefix {
public:
    // The nearest folder above file (links resolved) that is a prefix.
    static std::optional<WinePrefix> holding(const QString& file);
    // The prefix whose programs read the repository file: the one that holds
    // it; else, when the file's entries name Windows paths, the prefix that
    // Wine itself takes (WINEPREFIX, or ~/.wine) where it exists. None on
    // Windows, whose paths need no prefix.
    static std::optional<WinePrefix> forRepository(const QString& file, const LineBuffer& text);

    QString root() const { return root_; }

    // The Windows path of a file of this system: the drive whose folder is
    // the deepest one holding the file, "C:\Work\About.pas". Nothing when no
    // drive reaches it, or when a name on the way holds a character that no
    // Windows name can (Wine would show such a name mangled).
    std::optional<QString> windowsPath(const QString& nativePath) const;
    // The file Wine opens for a Windows path: the drive's folder, then each
    // name found as Wine finds it, with letter case ignored where the name
    // as written is not there; names below one not found stay as written.
    // Nothing for a relative name, a UNC path or a drive the prefix lacks.
    std::optional<QString> nativePath(const QString& windowsPath) const;
    // The same, each folder on the way listed once in folders, for all the
    // paths of one check.
    std::optional<QString> nativePath(const QString& windowsPath, ListedFolders& folders) const;
    // Whether the prefix has the drive, and whether its link leads round in
    // a loop, so that Wine reaches nothing on it.
    bool hasDrive(QChar letter) const { return drive(letter) != nullptr; }
    bool driveLinkLoops(QChar letter) const;

private:
    struct Drive {
        QChar letter;   // in capitals
        QString link;   // the link in dosdevices
        QString folder; // where it leads, links resolved; empty when nowhere
        bool loops = false;
    };

    // The prefix at folder, when folder is one.
    static std::optional<WinePrefix> at(const QString& folder);
    const Drive* drive(QChar letter) const;

    QString root_;
    std::vector<Drive> drives_; // in letter order
};

} // namespace evantor
