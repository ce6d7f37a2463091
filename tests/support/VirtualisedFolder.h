#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <string_view>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace evantor::testing {

// A folder of our own under %ProgramFiles(x86)%, where the 32-bit IDE is
// installed and Windows virtualises what older programs write, and the
// place of a file's copy under %LOCALAPPDATA%\VirtualStore, both as the
// system names them. Wine virtualises nothing: a test makes the copy itself.
class VirtualisedFolder {
public:
    VirtualisedFolder()
    {
        const QString programFiles = qEnvironmentVariable("ProgramFiles(x86)");
        const QString localAppData = qEnvironmentVariable("LOCALAPPDATA");
        if (programFiles.isEmpty() || localAppData.isEmpty())
            return;
        store_ = localAppData + QStringLiteral("\\VirtualStore");
        folder_ = std::make_unique<QTemporaryDir>(QDir::fromNativeSeparators(programFiles)
                                                  + QStringLiteral("/EVantor-XXXXXX"));
    }
    ~VirtualisedFolder()
    {
        for (const QString& file : readOnly_)
            SetFileAttributesW(file.toStdWString().c_str(), FILE_ATTRIBUTE_NORMAL);
        if (folder_)
            QDir(copyOf(QDir::toNativeSeparators(folder_->path()))).removeRecursively();
    }
    VirtualisedFolder(const VirtualisedFolder&) = delete;
    VirtualisedFolder& operator=(const VirtualisedFolder&) = delete;

    bool isValid() const { return folder_ && folder_->isValid(); }

    // Writes the file at name inside the folder, making its folders; returns
    // its path with backslashes.
    QString write(const QString& name, std::string_view bytes) const
    {
        return writeAt(QDir::toNativeSeparators(folder_->filePath(name)), bytes);
    }

    // Where Windows keeps a virtualised program's copy of path.
    QString copyOf(const QString& path) const { return store_ + path.mid(2); }

    // Gives path the read-only attribute until the folder goes.
    bool makeReadOnly(const QString& path)
    {
        readOnly_.append(path);
        return SetFileAttributesW(path.toStdWString().c_str(), FILE_ATTRIBUTE_READONLY);
    }

    static QString writeAt(const QString& path, std::string_view bytes)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size()))
            return {};
        return path;
    }

private:
    std::unique_ptr<QTemporaryDir> folder_;
    QString store_;
    QStringList readOnly_;
};

} // namespace evantor::testing
