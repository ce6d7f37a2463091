// The file named on the command line, which the desktop passes for "Open with".

#include "TEVantor.h"

#include "files/FileAccess.h"
#include "files/FileNameEncoding.h"

namespace evantor {

void TEVantor::openFile(const QString& path)
{
    // As the open dialog would have returned it: absolute and clean, a ".."
    // going up from where the folder before it really is. A name whose bytes
    // the system cannot be handed is not resolved (that would resolve
    // another file's name) but left for Open to refuse.
    const QString name = file_name_encoding::isReadable(path) ? file_access::absoluteName(path) : path;
    errorBox_.guard([this, &name] { repository().Open(name); });
}

void TEVantor::openFile(const QString& argument, const QList<QByteArray>& systemArguments)
{
    openFile(file_name_encoding::argumentName(argument, systemArguments));
}

} // namespace evantor
