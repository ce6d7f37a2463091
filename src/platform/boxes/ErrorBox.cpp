/*
 * Turns exceptions from a callback into an error box, shown through Dialogs with the stored parent
 * and caption, so that none escapes guard. The catches go from most specific to most general: a
 * RepositoryError shows its own message, bad_alloc a fixed text, other standard exceptions their
 * what() text decoded from the local 8-bit encoding, and anything else a generic line.
 */
#include "boxes/ErrorBox.h"

#include "RepositoryError.h"
#include "boxes/Dialogs.h"

#include <QFileInfo>

#include <exception>

namespace evantor {

ErrorBox::ErrorBox(Dialogs& dialogs, QWidget* parent, QString caption)
    : dialogs_(dialogs), parent_(parent), caption_(std::move(caption))
{
}

void ErrorBox::guard(const std::function<void()>& f) const noexcept
{
    try {
        f();
    } catch (const RepositoryError& e) {
        show(e.message());
    } catch (const std::bad_alloc&) {
        show(QStringLiteral("Out of memory"));
    } catch (const std::exception& e) {
        show(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        show(QStringLiteral("Unexpected failure"));
    }
}

void ErrorBox::guardOrQuiet(const ErrorBox* box, const std::function<void()>& f) noexcept
{
    if (box)
        box->guard(f);
    else
        quietly(f);
}

void ErrorBox::quietly(const std::function<void()>& f) noexcept
{
    try {
        f();
    } catch (...) {
    }
}

void ErrorBox::show(const QString& message) const noexcept
{
    try {
        // The message passes through withFullStop, so every error box ends its text the same way.
        dialogs_.error(parent_, caption_, withFullStop(message));
    } catch (...) {
        // Nothing is left to tell the user with; the program goes on.
    }
}

QString ErrorBox::withFullStop(const QString& message)
{
    // Example: "Disk full" ends in 'l', which sorts above '.', and becomes "Disk full."; "failed
    // (5)" ends in ')', which sorts below '.', and stays as it is.
    if (!message.isEmpty() && message.back().unicode() > u'.')
        return message + QLatin1Char('.');
    return message;
}

QString ErrorBox::applicationTitle(const QString& programPath)
{
    QString name = QFileInfo(programPath).fileName();
    // Example: "/usr/bin/TOOL.X" gives "TOOL.X", is cut to "TOOL", then becomes "Tool"; a name
    // with no dot is kept whole.
    name.truncate(name.indexOf(QLatin1Char('.')) < 0 ? name.size() : name.indexOf(QLatin1Char('.')));
    if (name.size() > 1)
        name = name.left(1) + name.mid(1).toLower();
    return name;
}

} // namespace evantor
