#include "paths/FolderNames.h"

#include "files/FolderListing.h"

namespace evantor::file_access {

Listing forEachFileName(const QString& folder, const std::function<void(std::string_view name)>& visit)
{
    return forEachName(folder, [&](const ListedName& entry) {
        // A pipe or a device is a name the IDE would find; a link that leads
        // nowhere is none.
        const ListedKind kind = followed(folder, entry);
        if (kind == ListedKind::File || kind == ListedKind::Other)
            visit(entry.name);
        return true;
    });
}

} // namespace evantor::file_access
