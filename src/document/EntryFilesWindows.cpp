#include "EntryFiles.h"

#include "LineBuffer.h"

namespace evantor {

// The IDE runs on this system: its paths lead where they say.
EntryFiles EntryFiles::forRepository(const QString&, const LineBuffer& text)
{
    return EntryFiles(text.codePage(), System::Windows,
                      [](const QString& windowsPath) { return std::optional<QString>(windowsPath); });
}

} // namespace evantor
