#pragma once

#include <QString>

#include <cstdint>
#include <string>

namespace evantor {

class CodePage;
struct FileStamp;

// Reads a whole text file with its line breaks made CR LF. While the file is
// open others may read it but not write it (where the system can say so).
// Throws RepositoryError: "Cannot open file %s: <reason>" when the file cannot
// be opened or is no regular file, a message naming the file for a NUL byte,
// "Stream read error in file %s: <reason>" when reading fails after opening,
// "Text exceeds memo capacity" when the text would be longer than capacity:
// at once when the file system gives a larger size, else as soon as that
// much has been read. A file that another program changes while it is read
// is read again; read, where given, receives what the file read was while
// every byte of the text came from it.
std::string readTextFile(const QString& path, std::int64_t capacity, const CodePage& codePage,
                         FileStamp* read = nullptr);

} // namespace evantor
