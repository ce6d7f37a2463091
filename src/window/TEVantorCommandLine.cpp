// The file named on the command line, which the desktop passes for "Open with".

#include "TEVantor.h"

#include <QDir>
#include <QFileInfo>

namespace evantor {

void TEVantor::openFile(const QString& path)
{
    // As the open dialog would have returned it: absolute and clean.
    const QString name = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    errorBox_.guard([this, &name] { repository().Open(name); });
}

} // namespace evantor
