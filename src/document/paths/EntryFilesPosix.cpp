#include "paths/EntryFiles.h"

#include "paths/WinePrefix.h"

namespace evantor {

// Native paths lead where they say; Windows paths where the IDE under Wine
// finds them, through the Wine prefix whose programs read the repository.
EntryFiles EntryFiles::forSystem(const CodePage& codePage, const std::optional<WinePrefix>& prefix)
{
    if (!prefix)
        return EntryFiles(codePage, System::Posix, WindowsPathReader());
    return EntryFiles(codePage, System::Posix,
                      [prefix = *prefix](const QString& windowsPath) { return prefix.nativePath(windowsPath); });
}

} // namespace evantor
