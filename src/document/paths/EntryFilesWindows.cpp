#include "paths/EntryFiles.h"

#include "paths/WinePrefix.h"

namespace evantor {

// The IDE runs on this system: its paths lead where they say.
EntryFiles EntryFiles::forSystem(const CodePage& codePage, const std::optional<WinePrefix>&)
{
    return EntryFiles(codePage, System::Windows,
                      [](const QString& windowsPath) { return std::optional<QString>(windowsPath); });
}

} // namespace evantor
