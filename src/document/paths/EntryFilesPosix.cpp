#include "paths/EntryFiles.h"

namespace evantor {

// Native paths lead where they say; Windows paths where the IDE under Wine
// finds them, through the Wine prefix whose programs read the repository.
EntryFiles EntryFiles::forSystem(const CodePage& codePage, const std::optional<WinePrefix>& prefix,
                                 const QString& repositoryFile)
{
    return EntryFiles(codePage, System::Posix, prefix, repositoryFile);
}

} // namespace evantor
