#include "EntryFiles.h"

#include "LineBuffer.h"

namespace evantor {

// Native paths lead where they say; Windows paths lead where the IDE under
// Wine finds them, through the Wine prefix that reads this repository.
EntryFiles EntryFiles::forRepository(const QString&, const LineBuffer& text)
{
    return EntryFiles(text.codePage(), System::Posix, WindowsPathReader());
}

} // namespace evantor
