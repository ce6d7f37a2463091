#pragma once

#include "check/NameSet.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace evantor {

// The folders that one check reads, each listed at most once however many
// entries, paths and look-ups lead to it: which files and folders it holds,
// by names as Wine and Windows compare them, letter case not minded.
class ListedFolders {
public:
    enum class State {
        Listed,    // every name is known
        Missing,   // no folder there
        Unlistable // a folder that may be entered but not listed
    };

    class Folder {
    public:
        State state() const { return state_; }
        // Whether a file (or a pipe or device, which the IDE would open all
        // the same) or a folder has the name whose key is key (keyOf).
        bool hasFile(std::string_view key) const { return has(key, kFile); }
        bool hasFolder(std::string_view key) const { return has(key, kFolder); }
        // The name as listed of the first entry whose key is key; empty
        // where none has it.
        std::string_view listedName(std::string_view key) const;

    private:
        friend class ListedFolders;
        static constexpr std::uint8_t kFile = 1;
        static constexpr std::uint8_t kFolder = 2;
        bool has(std::string_view key, std::uint8_t kind) const;

        State state_ = State::Missing;
        NameSet keys_;
        std::vector<std::uint8_t> kinds_; // by number of keys_
        std::string names_;               // the first listed name of each key, one behind the other
        std::vector<std::uint32_t> nameEnds_;
    };

    // The listing of folder, a path of this system; listed at the first call.
    const Folder& at(const QString& folder);

    // The key under which a listing holds a name given in UTF-8: Unicode's
    // case folding, which for ASCII is its small letters.
    static void keyOf(std::string_view utf8, std::string& key);
    // The name of an entry of folder that equals name but for letter case,
    // as Wine looks a name up that is not there as written; empty when none
    // does.
    QString nameIgnoringCase(const QString& folder, QStringView name);
    // The path Wine opens for names below folder: each name as written
    // where it is there, else one that equals it but for letter case; the
    // names below one not found stay as written. "." and ".." are taken as
    // Windows takes them, never above folder.
    QString wayDown(const QString& folder, const QStringList& names);

private:
    std::unordered_map<QString, std::unique_ptr<Folder>> folders_;
    std::string key_; // the last key made, reused
};

} // namespace evantor
