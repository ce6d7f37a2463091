#include "EntryFiles.h"

#include "LineBuffer.h"
#include "WinePrefix.h"

namespace evantor {

// Native paths lead where they say; Windows paths where the IDE under Wine
// finds them, through the Wine prefix whose programs read this repository.
EntryFiles EntryFiles::forRepository(const QString& file, const LineBuffer& text)
{
    std::optional<WinePrefix> prefix = WinePrefix::forRepository(file, text);
    if (!prefix)
        return EntryFiles(text.codePage(), System::Posix, WindowsPathReader());
    return EntryFiles(text.codePage(), System::Posix,
                      [prefix = std::move(*prefix)](const QString& windowsPath) { return prefix.nativePath(windowsPath); });
}

} // namespace evantor
