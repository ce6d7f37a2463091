#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace evantor {

class CodePage;
class WinePrefix;

// Whether the files that a repository's entries name exist, read as the IDE
// that reads the repository reads them: on Windows as they stand, on Linux a
// Windows path through the Wine prefix (letter case not minded, as Wine
// finds files) and a native path natively. A path whose folder only the IDE
// knows is not readable here, and says why.
//
// Each folder is listed once, at its first path: a check of every entry in a
// folder of thousands of units costs one listing, not a call per file.
class EntryFiles {
public:
    // Where a Windows path leads on this system, or nothing where it leads
    // to nothing this system can read (an unknown drive, say).
    using WindowsPathReader = std::function<std::optional<QString>(const QString& windowsPath)>;
    // The paths that this system reads as they stand.
    enum class System { Windows, Posix };

    enum class Presence { Exists, Missing, NotReadable };
    // Why a path cannot be read on this system.
    enum class Unreadable {
        None,
        RelativeName, // the IDE takes it from a folder of its own
        NoWinePrefix, // a Windows path, and no Wine prefix reads it here
        UnknownDrive, // a drive that the Wine prefix does not have
        NetworkPath,  // \\server\share, which Wine reaches through the network
        PosixPath,    // a path of Linux, read on Windows
    };
    static constexpr int kUnreadableKinds = 6;
    struct Lookup {
        Presence presence = Presence::Missing;
        Unreadable why = Unreadable::None;
    };

    // windowsPaths may be empty: then no Windows path can be read.
    EntryFiles(const CodePage& codePage, System system, WindowsPathReader windowsPaths);
    // The reading of this system for a repository whose programs run in
    // prefix, where they run under Wine.
    static EntryFiles forSystem(const CodePage& codePage, const std::optional<WinePrefix>& prefix);

    EntryFiles(EntryFiles&&) noexcept;
    ~EntryFiles();

    // path is bytes of the text's code page, as the entry holds it.
    Lookup find(std::string_view path);

private:
    enum class Shape { Drive, Network, Rooted, Relative };
    struct Folder;

    Shape shapeOf(std::string_view path) const;
    Folder& folderOf(std::string_view folderBytes, Shape shape);
    void list(Folder& folder, std::string_view folderBytes, Shape shape);
    bool driveKnown(char letter);
    // Whether the drive or network share that holds a folder answers at
    // all, asked once: a drive without a medium, or a server that is gone,
    // is not asked again, and so not waited for again, for each folder.
    bool rootAnswers(std::string_view folderBytes, Shape shape);
    // The key under which a folder's listing holds the file name.
    const std::string& nameKey(std::string_view bytes, bool foldCase);

    const CodePage* codePage_;
    System system_;
    WindowsPathReader windowsPaths_;
    std::unordered_map<std::string, std::unique_ptr<Folder>> folders_;
    // Entries come folder by folder: the last folder is found without a key.
    std::string lastFolderBytes_;
    Folder* lastFolder_ = nullptr;
    std::array<std::int8_t, 26> drives_{}; // 0 unknown yet, 1 there, -1 not there
    std::unordered_map<std::string, bool> roots_;
    std::string key_; // the last key made, reused
};

} // namespace evantor
