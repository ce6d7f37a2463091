// How loading and saving share the file with other programs on Windows,
// that paths with drive letters and backslashes work as the file browser
// gives them, and the copy that Windows hands the IDE under a folder it
// virtualises.

#include "FailureOf.h"
#include "RecordingHost.h"
#include "RepositoryUnderTest.h"
#include "TempDir.h"
#include "UnderWine.h"
#include "VirtualisedFolder.h"

#include "RepositoryError.h"
#include "RepositoryState.h"
#include "files/AtomicFileWriter.h"
#include "text/ByteRowStorage.h"
#include "text/LineBuffer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>

#include <windows.h>

namespace evantor::testing {
namespace {

// Another program's handle on a file, with its own access and sharing.
class OtherProgram {
public:
    OtherProgram(const QString& path, DWORD access, DWORD share)
        : handle_(CreateFileW(reinterpret_cast<const wchar_t*>(path.utf16()), access, share, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr))
    {
    }
    ~OtherProgram()
    {
        if (handle_ != INVALID_HANDLE_VALUE)
            CloseHandle(handle_);
    }
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;
    bool holds() const { return handle_ != INVALID_HANDLE_VALUE; }

private:
    HANDLE handle_;
};

// Makes a symbolic link as the system makes them: a reparse point on
// Windows (where the user may make one), and under Wine, whose links are the
// Unix ones (its CreateSymbolicLinkW makes none), by the Unix ln. target is
// relative to the link's folder, with forward slashes; link relative to
// folder. False where no link can be made here.
bool makeLink(const QString& folder, const QString& target, const QString& link, bool toFolder)
{
    if (underWine()) {
        std::wstring command = QStringLiteral("/bin/ln -s %1 %2").arg(target, link).toStdWString();
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process{};
        if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                            QDir::toNativeSeparators(folder).toStdWString().c_str(), &startup, &process))
            return false;
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
        // Wine does not wait for a Unix process: the link is there once the
        // name leads somewhere.
        const std::wstring name = QDir::toNativeSeparators(folder + QLatin1Char('/') + link).toStdWString();
        QElapsedTimer waited;
        waited.start();
        while (GetFileAttributesW(name.c_str()) == INVALID_FILE_ATTRIBUTES && waited.elapsed() < 10000)
            QThread::msleep(20);
        return GetFileAttributesW(name.c_str()) != INVALID_FILE_ATTRIBUTES;
    }
    const DWORD flags = SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE | (toFolder ? SYMBOLIC_LINK_FLAG_DIRECTORY : 0);
    return CreateSymbolicLinkW(QDir::toNativeSeparators(folder + QLatin1Char('/') + link).toStdWString().c_str(),
                               QDir::toNativeSeparators(target).toStdWString().c_str(), flags);
}

class WindowsFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The browser's form of a path: drive letter and backslashes.
        target = QDir::toNativeSeparators(dir.write(QStringLiteral("templates.dro"), kOld));
        ASSERT_EQ(target.mid(1, 2), QStringLiteral(":\\"));
        buffer.LoadText(target);
        buffer.AppendLine("[C:\\Work\\About.pas]");
        buffer.SetModified(true);
        before = dir.entries();
    }

    void expectUntouched()
    {
        EXPECT_TRUE(TempDir::read(target) == kOld) << "the file changed";
        EXPECT_EQ(dir.entries(), before);
        EXPECT_TRUE(buffer.IsModified());
    }

    static constexpr std::string_view kOld = "[Repository Pages]\r\nForms=\r\n";
    static constexpr std::string_view kAdded = "[C:\\Work\\About.pas]\r\n"; // the final break stays
    TempDir dir;
    ByteRowStorage storage;
    LineBuffer buffer{storage};
    QString target;
    QStringList before;
};

TEST_F(WindowsFile, BackslashPathsLoadAndStore)
{
    buffer.StoreText(target);
    EXPECT_EQ(TempDir::read(target), std::string(kOld).append(kAdded));
    EXPECT_EQ(dir.entries(), before);
}

TEST_F(WindowsFile, OthersMayReadWhileLoadingButNotWrite)
{
    {
        const OtherProgram reader(target, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE);
        ASSERT_TRUE(reader.holds());
        ByteRowStorage otherStorage;
        LineBuffer other(otherStorage);
        other.LoadText(target);
        EXPECT_EQ(other.LineAt(0), "[Repository Pages]");
    }
    const OtherProgram writer(target, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE);
    ASSERT_TRUE(writer.holds());
    EXPECT_TRUE(
        failureOf([&] { buffer.LoadText(target); }).startsWith(QStringLiteral("Cannot open file %1: ").arg(target)));
    EXPECT_EQ(buffer.LineAt(2), "[C:\\Work\\About.pas]") << "the text must stay as it was";
}

// Saving holds the file for this program alone: a file that another program
// has open, even only to read it, is not replaced.
TEST_F(WindowsFile, FileHeldByAnotherProgramIsNotReplaced)
{
    for (const DWORD share : {DWORD(FILE_SHARE_READ), DWORD(FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE)}) {
        SCOPED_TRACE(share);
        const OtherProgram reader(target, GENERIC_READ, share);
        ASSERT_TRUE(reader.holds());
        EXPECT_TRUE(failureOf([&] {
                        buffer.StoreText(target);
                    }).startsWith(QStringLiteral("Cannot create file %1: ").arg(target)));
        expectUntouched();
    }
    buffer.StoreText(target);
    EXPECT_EQ(TempDir::read(target), std::string(kOld).append(kAdded));
}

// A file with a second name is written in place: both names see the text.
TEST_F(WindowsFile, EveryNameOfAHardLinkedFileSeesTheNewBytes)
{
    const QString other = QDir::toNativeSeparators(dir.path(QStringLiteral("other.dro")));
    ASSERT_TRUE(CreateHardLinkW(other.toStdWString().c_str(), target.toStdWString().c_str(), nullptr));
    buffer.StoreText(target);
    const std::string saved = std::string(kOld).append(kAdded);
    EXPECT_EQ(TempDir::read(target), saved);
    EXPECT_EQ(TempDir::read(other), saved);
}

// Written in place, the backup is copied under a name of its own and takes
// its final name, renamed through the handle that holds it, before the file
// is touched; after the save nothing stays beside the file.
TEST_F(WindowsFile, ABackupTakesItsFinalNameOnceWholeAndGoesAfterTheSave)
{
    const QString other = QDir::toNativeSeparators(dir.path(QStringLiteral("other.dro")));
    ASSERT_TRUE(CreateHardLinkW(other.toStdWString().c_str(), target.toStdWString().c_str(), nullptr));
    const QStringList names = dir.entries();
    const std::string added = std::string(kOld).append(kAdded);
    {
        AtomicFileWriter writer(target, [&] { return TextDigest::of(added); });
        ASSERT_EQ(writer.method(), SaveMethod::InPlace);
        QStringList backups;
        for (const QString& entry : dir.entries())
            if (!names.contains(entry))
                backups.append(entry);
        ASSERT_EQ(backups.size(), 1);
        EXPECT_TRUE(backups[0].startsWith(QStringLiteral("templates.dro.evantor-backup-"))) << backups[0].toStdString();
        // Held for the save alone, as Open expects of a backup still in use.
        QFile held(dir.path(backups[0]));
        EXPECT_FALSE(held.open(QIODevice::ReadOnly));
        writer.write(added);
        writer.commit();
    }
    EXPECT_EQ(TempDir::read(other), added);
    EXPECT_EQ(dir.entries(), names);
}

// A link under a linked folder, real\sub\unit.dro -> ..\shared.dro reached
// through proj -> real\sub: the save writes the file that the system opens
// for the name, which it asks the system for, and the links stay.
TEST_F(WindowsFile, ALinkIsSavedThroughToTheFileTheSystemOpensForIt)
{
    ASSERT_TRUE(QDir().mkpath(dir.path(QStringLiteral("real/sub"))));
    const QString real = dir.write(QStringLiteral("real/shared.dro"), "real\r\n");
    const QString decoy = dir.write(QStringLiteral("shared.dro"), "decoy\r\n");
    if (!makeLink(dir.root(), QStringLiteral("real/sub"), QStringLiteral("proj"), true)
        || !makeLink(dir.path(QStringLiteral("real/sub")), QStringLiteral("../shared.dro"), QStringLiteral("unit.dro"),
                     false))
        GTEST_SKIP() << "this user may not make symbolic links";
    const QString name = QDir::toNativeSeparators(dir.path(QStringLiteral("proj/unit.dro")));
    ByteRowStorage otherStorage;
    LineBuffer text(otherStorage);
    text.LoadText(name);
    const bool toReal = text.LineAt(0) == "real";
    ASSERT_TRUE(toReal || text.LineAt(0) == "decoy");
    text.AppendLine("[C:\\Work\\About.pas]");
    text.StoreText(name);
    EXPECT_EQ(TempDir::read(name), text.Text());
    EXPECT_EQ(TempDir::read(toReal ? real : decoy), text.Text());
    EXPECT_EQ(TempDir::read(toReal ? decoy : real), toReal ? "decoy\r\n" : "real\r\n");
    EXPECT_EQ(QDir(dir.path(QStringLiteral("real/sub")))
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("unit.dro")});
}

TEST_F(WindowsFile, ReadOnlyFileIsNotReplaced)
{
    const std::wstring native = target.toStdWString();
    ASSERT_TRUE(SetFileAttributesW(native.c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_TRUE(
        failureOf([&] { buffer.StoreText(target); }).startsWith(QStringLiteral("Cannot create file %1: ").arg(target)));
    SetFileAttributesW(native.c_str(), FILE_ATTRIBUTE_NORMAL);
    expectUntouched();
}

// A device or a pipe given as the file is named for what it is, not in the
// words of a call that met it.
TEST_F(WindowsFile, ADeviceOrAPipeAtOpenIsNamedForWhatItIs)
{
    const QString pipe = QStringLiteral("\\\\.\\pipe\\evantor-open-%1").arg(GetCurrentProcessId());
    const HANDLE server = CreateNamedPipeW(reinterpret_cast<const wchar_t*>(pipe.utf16()), PIPE_ACCESS_OUTBOUND,
                                           PIPE_TYPE_BYTE, 1, 0, 0, 0, nullptr);
    ASSERT_NE(server, INVALID_HANDLE_VALUE);
    const struct {
        QString name;
        const char* reason;
    } cases[] = {
        {QStringLiteral("NUL"), "it is a device, not a regular file"},
        {pipe, "it is a pipe, not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(failureOf([&] { buffer.LoadText(c.name); }),
                  QStringLiteral("Cannot open file %1: %2").arg(c.name, QLatin1String(c.reason)));
    }
    CloseHandle(server);
}

// A repository under %ProgramFiles(x86)%, and the place of its copy.
class VirtualStoreCopy : public ::testing::Test, protected RepositoryUnderTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(installed.isValid());
        file = installed.write(QStringLiteral("Bin/delphi32.dro"), kInstalled);
        ASSERT_FALSE(file.isEmpty());
        copy = installed.copyOf(file);
    }

    static bool write(const QString& path, std::string_view bytes)
    {
        return !VirtualisedFolder::writeAt(path, bytes).isEmpty();
    }

    QString openQuestion() const
    {
        return QStringLiteral("%1 has a copy that Windows gives to older programs such as the Delphi IDE: %2. "
                              "Open that copy instead?")
            .arg(file, copy);
    }

    static constexpr std::string_view kInstalled = "[Repository Pages]\r\nForms=\r\n";
    static constexpr std::string_view kTheIdesCopy =
        "[C:\\Work\\About.pas]\r\n\r\n[Repository Pages]\r\nForms=\r\nMine=\r\n";
    VirtualisedFolder installed;
    QString file;
    QString copy;
};

TEST_F(VirtualStoreCopy, OpenOffersTheCopyTheIdeReads)
{
    ASSERT_TRUE(write(copy, kTheIdesCopy));
    host.answers = {Answer::Yes};
    state.Open(file);
    EXPECT_EQ(host.confirmations, QStringList{openQuestion()});
    EXPECT_EQ(state.FilePath(), copy);
    EXPECT_EQ(host.fileNames, QStringList{copy});
    EXPECT_TRUE(buffer.Text() == kTheIdesCopy);

    // Given with forward slashes, as Qt's dialogs hand it over: named as
    // Windows names it all the same.
    host = RecordingHost();
    host.answers = {Answer::No};
    state.Open(QDir::fromNativeSeparators(file));
    EXPECT_EQ(host.confirmations, QStringList{openQuestion()});
    EXPECT_EQ(state.FilePath(), file);
    EXPECT_EQ(host.fileNames, QStringList{file});
    EXPECT_TRUE(buffer.Text() == kInstalled);

    // The folder's name in other letters is the same folder to Windows.
    host = RecordingHost();
    host.answers = {Answer::Yes};
    state.Open(file.toUpper());
    EXPECT_EQ(host.confirmations.size(), 1);
    EXPECT_EQ(state.FilePath().compare(copy, Qt::CaseInsensitive), 0) << state.FilePath().toStdString();
    EXPECT_TRUE(buffer.Text() == kTheIdesCopy);
}

TEST_F(VirtualStoreCopy, NoCopyOrNoVirtualisedFolderAsksNothing)
{
    state.Open(file);
    EXPECT_TRUE(host.confirmations.isEmpty());
    EXPECT_EQ(state.FilePath(), file);
    // A file outside the virtualised folders has no copy, whatever stands there.
    TempDir elsewhere;
    const QString outside = QDir::toNativeSeparators(elsewhere.write(QStringLiteral("delphi32.dro"), kInstalled));
    const QString stray = installed.copyOf(outside);
    ASSERT_TRUE(write(stray, kTheIdesCopy));
    state.Open(outside);
    EXPECT_TRUE(host.confirmations.isEmpty());
    EXPECT_EQ(state.FilePath(), outside);
    QDir(QFileInfo(stray).absolutePath()).removeRecursively();
}

// The installed file may not be written (here: its read-only attribute). The
// save offers the copy the IDE reads, making its folders; No ends the save as
// a refusal, without offering any other file.
TEST_F(VirtualStoreCopy, ARefusedSaveOffersTheCopy)
{
    // Read-only from the start, as an installed file that may not be
    // written is (a change of its attributes would make Save ask first).
    ASSERT_TRUE(installed.makeReadOnly(file));
    state.Open(file);
    buffer.AppendLine("[C:\\Work\\About.pas]");
    const QString question = QStringLiteral("Windows does not let this program write %1. Older programs such as the "
                                            "Delphi IDE are given a copy of it instead, and read it from there: %2. "
                                            "Save the text to that copy?")
                                 .arg(file, copy);

    host.answers = {Answer::No};
    EXPECT_TRUE(failureOf([&] { state.Save(); }).startsWith(QStringLiteral("Cannot create file %1: ").arg(file)));
    EXPECT_EQ(host.confirmations, QStringList{question});
    EXPECT_TRUE(host.otherFileRequests.isEmpty());
    EXPECT_TRUE(host.refusals.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(copy));
    EXPECT_TRUE(buffer.IsModified());

    host.answers = {Answer::Yes};
    state.Save();
    EXPECT_EQ(host.confirmations, (QStringList{question, question}));
    EXPECT_TRUE(TempDir::read(copy) == buffer.Text());
    EXPECT_TRUE(TempDir::read(file) == kInstalled);
    EXPECT_EQ(state.FilePath(), copy);
    EXPECT_EQ(host.fileNames, (QStringList{file, copy}));
    EXPECT_FALSE(buffer.IsModified());
    EXPECT_TRUE(host.otherFileRequests.isEmpty());
}

} // namespace
} // namespace evantor::testing
