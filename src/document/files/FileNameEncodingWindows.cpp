// Windows names are UTF-16 and reach the system as Qt holds them: every
// name is readable, and no entry is left out of Qt's listings.

#include "files/FileNameEncoding.h"

namespace evantor::file_name_encoding {

bool isReadable(const QString&)
{
    return true;
}

QString shown(const QString& name)
{
    return name;
}

QString argumentName(const QString& argument, const QList<QByteArray>&)
{
    return argument;
}

std::vector<UnreadableEntry> unreadableEntries(const QString&)
{
    return {};
}

void requireReadable(const QString&) {}

} // namespace evantor::file_name_encoding
