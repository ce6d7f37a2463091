#pragma once

#include <QProcess>
#include <QString>

namespace evantor::testing {

// A folder marked immutable (chattr +i) for as long as it lives, the mark
// lifted again whatever the test did meanwhile; `set` says whether the file
// system took it.
struct Immutable {
    explicit Immutable(const QString& folder) : folder(folder)
    {
        set = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), folder}) == 0;
    }
    ~Immutable()
    {
        if (set)
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), folder});
    }
    Immutable(const Immutable&) = delete;
    Immutable& operator=(const Immutable&) = delete;
    QString folder;
    bool set = false;
};

} // namespace evantor::testing
