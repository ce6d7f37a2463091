// The file named on the command line, which the desktop passes for "Open with".

#include "TEVantor.h"

#include "FileAccess.h"

namespace evantor {

void TEVantor::openFile(const QString& path)
{
    // As the open dialog would have returned it: absolute and clean, a ".."
    // going up from where the folder before it really is.
    const QString name = fileaccess::absoluteName(path);
    errorBox_.guard([this, &name] {
        OpenDialog.lastName = name;
        repository().Open(name);
    });
}

} // namespace evantor
