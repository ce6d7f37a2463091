#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace evantor {

class Dialogs;

// The application's error box: every failure that a command or a control
// does not handle itself ends up here, and the program goes on.
class ErrorBox {
public:
    ErrorBox(Dialogs& dialogs, QWidget* parent, QString caption);

    // Runs f; a failure it raises is shown instead of unwinding any further,
    // so that no exception crosses the toolkit's frames.
    void guard(const std::function<void()>& f) const noexcept;
    void show(const QString& message) const noexcept;

    // For a control that reports to whichever box it was given: guards f
    // with box, or runs it quietly without one.
    static void guardOrQuiet(const ErrorBox* box, const std::function<void()>& f) noexcept;
    // Runs f, dropping any failure: for work whose failure nobody is there to
    // hear and that leaves nothing half done.
    static void quietly(const std::function<void()>& f) noexcept;

    // The message as shown: with a full stop behind a last character that
    // sorts after ".".
    static QString withFullStop(const QString& message);
    // The title an application has that sets none of its own: the program
    // file's name without its folder, cut at its first ".", every letter
    // after the first in lower case.
    static QString applicationTitle(const QString& programPath);

private:
    Dialogs& dialogs_;
    QWidget* parent_;
    QString caption_;
};

} // namespace evantor
