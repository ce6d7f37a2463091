#include "paths/VirtualStore.h"

#include <QDir>
#include <QFileInfo>

namespace evantor {

namespace {

#ifdef Q_OS_WIN
constexpr bool kWindowsVirtualises = true;
#else
constexpr bool kWindowsVirtualises = false;
#endif

// A folder that the system names, as Windows writes it, without a final
// backslash; empty when it names none.
QString systemFolder(const char* variable)
{
    QString folder = QDir::toNativeSeparators(QDir::cleanPath(qEnvironmentVariable(variable)));
    while (folder.endsWith(QLatin1Char('\\')))
        folder.chop(1);
    return folder;
}

} // namespace

std::optional<QString> VirtualStore::copyOf(const QString& file)
{
    if (!kWindowsVirtualises)
        return std::nullopt;
    const QString path = QDir::toNativeSeparators(QDir::cleanPath(QFileInfo(file).absoluteFilePath()));
    // The copy's path is the file's without its drive.
    if (path.size() < 3 || path[1] != QLatin1Char(':') || path[2] != QLatin1Char('\\'))
        return std::nullopt;
    const QString localAppData = systemFolder("LOCALAPPDATA");
    if (localAppData.isEmpty())
        return std::nullopt;
    for (const char* variable : {"ProgramFiles", "ProgramFiles(x86)", "ProgramData", "SystemRoot"}) {
        const QString folder = systemFolder(variable);
        if (!folder.isEmpty() && path.startsWith(folder + QLatin1Char('\\'), Qt::CaseInsensitive))
            return localAppData + QStringLiteral("\\VirtualStore") + path.mid(2);
    }
    return std::nullopt;
}

} // namespace evantor
