#pragma once

#include <QString>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <cerrno>
#include <cstring>
#endif

namespace evantor::testing {

// The reasons a message may end with, in the words of the system the tests
// run on: its C library's on POSIX, FormatMessage's on Windows (whose words
// Wine has of its own: "File not found" where Windows says "The system
// cannot find the file specified").
enum class Reason { NotFound, AccessDenied };

inline QString systemReason(Reason reason)
{
#ifdef _WIN32
    const DWORD code = reason == Reason::NotFound ? ERROR_FILE_NOT_FOUND : ERROR_ACCESS_DENIED;
    wchar_t* text = nullptr;
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    QString message = QString::fromWCharArray(text, int(length)).trimmed();
    LocalFree(text);
    if (message.endsWith(u'.'))
        message.chop(1);
    return message;
#else
    return QString::fromLocal8Bit(std::strerror(reason == Reason::NotFound ? ENOENT : EACCES));
#endif
}

} // namespace evantor::testing
