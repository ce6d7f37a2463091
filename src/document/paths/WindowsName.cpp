#include "paths/WindowsName.h"

#include <QStringList>

namespace evantor {

namespace {

bool isDevice(const QString& name)
{
    // Windows reads the device's name before the first dot, blanks behind
    // it not minded: "con.pas", "nul.tar.gz" and "aux .pas" are devices.
    QString base = name.left(name.indexOf(QLatin1Char('.')));
    while (base.endsWith(QLatin1Char(' ')))
        base.chop(1);
    base = base.toLower();
    if (base == QLatin1String("aux") || base == QLatin1String("con") || base == QLatin1String("nul")
        || base == QLatin1String("prn"))
        return true;
    return base.size() == 4 && (base.startsWith(QLatin1String("com")) || base.startsWith(QLatin1String("lpt")))
           && base[3] >= QLatin1Char('1') && base[3] <= QLatin1Char('9');
}

} // namespace

bool WindowsName::isWindowsPath(const QString& path)
{
    const bool drive = path.size() >= 3 && path[0].isLetter() && path[0].unicode() < 0x80 && path[1] == QLatin1Char(':')
                       && (path[2] == QLatin1Char('\\') || path[2] == QLatin1Char('/'));
    return drive || path.startsWith(QLatin1String("\\\\"));
}

std::optional<WindowsName::Problem> WindowsName::problemOf(const QString& windowsPath)
{
    const QStringList names =
        QString(windowsPath).replace(QLatin1Char('/'), QLatin1Char('\\')).split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString& name = names[i];
        // "C:" and the "." and ".." of a path are no names of their own.
        if ((i == 0 && name.endsWith(QLatin1Char(':'))) || name == QLatin1String(".") || name == QLatin1String(".."))
            continue;
        if (name.endsWith(QLatin1Char('.')) || name.endsWith(QLatin1Char(' ')))
            return Problem{Fault::DroppedEnd, name};
        if (i == names.size() - 1 && isDevice(name))
            return Problem{Fault::DeviceName, name};
    }
    return std::nullopt;
}

} // namespace evantor
