#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <vector>

// File names and the system's encoding of them, one source a system
// (FileNameEncodingPosix.cpp, FileNameEncodingWindows.cpp).
//
// A POSIX name is bytes. Qt decodes them as UTF-8 and turns every byte it
// cannot read into U+FFFD, which it encodes back as the three bytes of a
// real U+FFFD: "x\xe9.dro" becomes the name of another file, "x\xef\xbf\xbd.dro".
// So a name is kept here with every byte: a byte Qt cannot read stands as a
// lone surrogate U+DC80 to U+DCFF, which no readable name decodes to, and
// such a name is never handed to a file call. Windows names are UTF-16 and
// reach the system as they are: everything below leaves them alone.
namespace evantor::file_name_encoding {

// Whether the system gets name's own bytes when Qt hands it over: false for
// a name that keeps bytes Qt cannot read. Always true on Windows.
bool isReadable(const QString& name);

// How a user is shown name: each byte Qt cannot read as "\xE9". On Windows
// the name as it is.
QString shown(const QString& name);

// The name a command-line argument stands for. argument is as Qt decoded
// it, systemArguments the program's arguments as the system passed them
// (argv): where the argument came from bytes that Qt cannot give back, the
// name keeps those bytes, and so is not readable. On Windows, whose command
// line is UTF-16, the argument itself.
QString argumentName(const QString& argument, const QList<QByteArray>& systemArguments);

// An entry of a folder whose name Qt cannot read. Qt's own listings leave
// such entries out.
struct UnreadableEntry {
    QString name;        // with every byte, as above
    QString decoded;     // what Qt makes of it: the name of another file
    bool isFile = false; // a regular file, or a link to one
};
// Those of folder, in the order the system lists them; none on Windows.
std::vector<UnreadableEntry> unreadableEntries(const QString& folder);

// Throws RepositoryError "Cannot open file F: ..." when path cannot be
// opened as the file it names: a name that is not readable, or one that a
// folder on its way also holds as an entry Qt cannot read (a name chosen in
// a dialog, which Qt decoded, may stand for either).
void requireReadable(const QString& path);

} // namespace evantor::file_name_encoding
