#pragma once

#include <QString>

#include <optional>

namespace evantor {

// Where Windows keeps what an older program writes under a folder that only
// administrators may write. The 32-bit Delphi IDEs carry no manifest, so
// Windows virtualises them: once the IDE has saved its repository there, it
// reads its own copy under %LOCALAPPDATA%\VirtualStore and never again the
// file itself. This program is never virtualised and must go there itself.
class VirtualStore {
public:
    // The place of the copy that Windows gives virtualised programs in place
    // of file, when file lies under a folder that Windows virtualises
    // (%ProgramFiles%, %ProgramFiles(x86)%, %ProgramData%, %SystemRoot%),
    // whether or not the copy exists; nothing elsewhere and on other systems.
    static std::optional<QString> copyOf(const QString& file);
};

} // namespace evantor
