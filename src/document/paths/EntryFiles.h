#pragma once

#include "paths/ListedFolders.h"
#include "paths/WinePrefix.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace evantor {

class CodePage;

// Whether the files that a repository's entries name exist, read as the IDE
// that reads the repository reads them: on Windows as they stand, on Linux a
// Windows path through the Wine prefix (letter case not minded, as Wine
// finds files) and a native path natively. A relative name is looked up as
// an installation lays its files out: in the ObjRepos folder beside the
// repository's own folder (..\ObjRepos from Bin\), a project entry's names
// in its folder there, then in the repository's own folder. A path whose
// folder only the IDE knows is not readable here, and says why.
//
// Each folder is listed once, at its first path: a check of every entry in a
// folder of thousands of units costs one listing, not a call per file, and
// paths through missing folders below a large one list it once, not once a
// path.
class EntryFiles {
public:
    // The paths that this system reads as they stand.
    enum class System { Windows, Posix };

    enum class Presence {
        Exists,
        Missing,
        Folder, // a folder of that name, no file
        NotReadable
    };
    // Why a path cannot be read on this system.
    enum class Unreadable {
        None,
        RelativeName, // "C:Unit1", "\Unit1": the IDE's current folder completes it
        NoFileName,   // no file's name at all, such as the IDE gives its own templates
        NoWinePrefix, // a Windows path, and no Wine prefix reads it here
        UnknownDrive, // a drive that the Wine prefix does not have
        LoopingDrive, // a drive whose link leads round in a loop
        NetworkPath,  // \\server\share, which Wine reaches through the network
        PosixPath,    // a path of Linux, read on Windows
    };
    static constexpr int kUnreadableKinds = 8;
    struct Lookup {
        Presence presence = Presence::Missing;
        Unreadable why = Unreadable::None;
    };
    enum class Shape { Drive, Network, Rooted, Relative };

    // prefix: on Posix, the Wine prefix whose programs read Windows paths;
    // none, and no Windows path is read. repositoryFile: the file whose
    // relative names are looked up beside it; empty, and none is.
    EntryFiles(const CodePage& codePage, System system, std::optional<WinePrefix> prefix,
               const QString& repositoryFile);
    // The reading of this system for the repository file, whose programs
    // run in prefix, where they run under Wine.
    static EntryFiles forSystem(const CodePage& codePage, const std::optional<WinePrefix>& prefix,
                                const QString& repositoryFile);

    EntryFiles(EntryFiles&&) noexcept;
    ~EntryFiles();

    // path is bytes of the text's code page, as the entry holds it. project
    // is, for the names of a project entry, the entry's own path: a relative
    // name is looked up in the project's folder under ObjRepos.
    Lookup find(std::string_view path, std::string_view project = {});

    // What a path is by its form: "C:\...", "\\server\...", "/..." or else
    // relative.
    static Shape shapeOf(std::string_view path);
    // Whether a relative name is looked up beside the repository: neither
    // "C:Unit1" nor "\Unit1", whose folder only the IDE's current one gives.
    static bool isLookedUpBeside(std::string_view path);

    // Where relative names were looked up, once one was.
    struct RelativePlaces {
        bool used = false;
        QString objRepos; // the ObjRepos folder beside the file's; empty where there is none
        QString own;      // the file's own folder
    };
    RelativePlaces relativePlaces() const;
    const QString& repositoryFile() const { return repositoryFile_; }

private:
    struct Folder;

    Folder& folderOf(std::string_view folderBytes, Shape shape);
    // A folder that relative names lead to, letter case not minded.
    Folder& nativeFolder(const QString& native);
    Folder& relativeFolder(const QString& base, std::string_view folderBytes);
    Presence presenceIn(const Folder& folder, std::string_view name);
    Lookup findRelative(std::string_view path, std::string_view project);
    void placeRelatives();
    // Whether the drive or network share that holds a folder answers at
    // all, asked once: a drive without a medium, or a server that is gone,
    // is not asked again, and so not waited for again, for each folder.
    bool rootAnswers(std::string_view folderBytes, Shape shape);
    // The key under which a folder's listing holds the file name.
    const std::string& nameKey(std::string_view bytes);

    const CodePage* codePage_;
    System system_;
    std::optional<WinePrefix> prefix_;
    QString repositoryFile_;
    ListedFolders listed_;
    std::unordered_map<std::string, std::unique_ptr<Folder>> folders_;   // by key of the folder as written
    std::unordered_map<QString, std::unique_ptr<Folder>> nativeFolders_; // relative names' folders
    std::unordered_map<std::string, Folder*> relativeFolders_;           // by base and the names below it
    // Entries come folder by folder: the last folder is found without a key.
    std::string lastFolderBytes_;
    Folder* lastFolder_ = nullptr;
    std::unordered_map<std::string, bool> roots_;
    bool relativesPlaced_ = false;
    RelativePlaces relatives_;
    std::unordered_map<std::string, QString> projectFolders_; // by case key of the project's name
    std::string key_;                                         // the last key made, reused
};

} // namespace evantor
