#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <ostream>
#include <string>
#include <string_view>

#ifndef _WIN32
#include <cstdio>
#include <ftw.h>
#endif

// Readable failure output for Qt strings.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QStringList& list, std::ostream* os)
{
    *os << '{' << list.join(QStringLiteral(", ")).toStdString() << '}';
}

namespace evantor::testing {

// A scratch folder with helpers to make and read files byte for byte.
class TempDir {
public:
    TempDir() = default;
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    ~TempDir()
    {
#ifndef _WIN32
        // Qt's own removal cannot see names it cannot read.
        ::nftw(
            QFile::encodeName(dir_.path()).constData(),
            [](const char* path, const struct stat*, int, FTW*) { return std::remove(path); }, 16,
            FTW_DEPTH | FTW_PHYS);
#endif
    }

    QString path(const QString& name) const
    {
        return dir_.filePath(name);
    }

    QString write(const QString& name, std::string_view bytes) const
    {
        QString file = path(name);
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return {};
        out.write(bytes.data(), qint64(bytes.size()));
        return file;
    }

    static std::string read(const QString& file)
    {
        QFile in(file);
        if (!in.open(QIODevice::ReadOnly))
            return "<missing>";
        const QByteArray all = in.readAll();
        return std::string(all.constData(), std::size_t(all.size()));
    }

    // Every entry of the folder, hidden ones included.
    QStringList entries() const
    {
        return QDir(dir_.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    }

    QString root() const
    {
        return dir_.path();
    }

private:
    QTemporaryDir dir_;
};

} // namespace evantor::testing
