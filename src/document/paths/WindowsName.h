#pragma once

#include <QString>

#include <optional>

namespace evantor {

// A Windows path whose names Windows, and Wine with it, opens as something
// other than what they say: a device's name ("aux", "con", "nul", "prn",
// "com1" to "com9", "lpt1" to "lpt9", with or without an extension) as the
// last name, which opens the device, or a name ending in a dot or a blank,
// which Windows drops ("Unit1.pas." opens "Unit1.pas").
class WindowsName {
public:
    enum class Fault { DeviceName, DroppedEnd };
    struct Problem {
        Fault fault;
        QString name; // the name at fault, as written
    };

    // Whether path is a Windows path at all: "C:\...", "\\server\...".
    static bool isWindowsPath(const QString& path);
    // The first name of the Windows path that does not open as itself;
    // nothing when each one does.
    static std::optional<Problem> problemOf(const QString& windowsPath);
};

} // namespace evantor
