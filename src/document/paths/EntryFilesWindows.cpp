#include "paths/EntryFiles.h"

namespace evantor {

// The IDE runs on this system: its paths lead where they say.
EntryFiles EntryFiles::forSystem(const CodePage& codePage, const std::optional<WinePrefix>&,
                                 const QString& repositoryFile)
{
    return EntryFiles(codePage, System::Windows, std::nullopt, repositoryFile);
}

} // namespace evantor
