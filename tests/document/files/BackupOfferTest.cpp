// The backup offer against what a local user or an unlucky system does: a
// second user who points the opened name elsewhere while root is asked,
// thousands of planted backups under a low descriptor limit, and backups in
// the temporary folder of two files that share a name. SaveLeftoversTest
// has the kinds of backup one by one; StoreTextFaultTest the real kills.

#include "BackupFile.h"
#include "ChildProcess.h"
#include "FailureOf.h"
#include "ImmutableFolder.h"
#include "RepositoryUnderTest.h"
#include "ScopedEnvironment.h"
#include "TempDir.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace evantor::testing {
namespace {

constexpr uid_t kNobody = 65534;
constexpr std::string_view kTorn = "[C:\\Work\\Half.pas]\r\nType=FormTemplate\r\n\r\n[Repository Pages]\r\nForms=\r\n";
constexpr std::string_view kBefore = "[C:\\Work\\Whole.pas]\r\nType=FormTemplate\r\nName=Whole\r\n\r\n"
                                     "[Repository Pages]\r\nForms=\r\nDialogs=\r\n";
constexpr std::string_view kWriting = "[Repository Pages]\r\nForms=\r\n";

QByteArray nativeName(const QString& path)
{
    return QFile::encodeName(path);
}

struct stat statOf(const QString& path)
{
    struct stat st {};
    ::lstat(nativeName(path).constData(), &st);
    return st;
}

QString question(const QString& backup, const QString& file, const QString& more = QString())
{
    return QStringLiteral("The backup %1 was left by a save of %2 that did not finish: the file holds neither its "
                          "text from before that save nor the text the save was writing, so it is only partly "
                          "saved. The backup holds the file's whole text from before that save. Restore it? Yes "
                          "puts that text back and removes the backup; No opens the file as it is and keeps the "
                          "backup.")
               .arg(backup, file)
           + more;
}

// The descriptors this process has open now.
int openDescriptors()
{
    int count = 0;
    if (DIR* listing = ::opendir("/proc/self/fd")) {
        while (const dirent* entry = ::readdir(listing))
            count += entry->d_name[0] != '.';
        ::closedir(listing);
        --count; // the listing's own
    }
    return count;
}

// Root is asked about a backup in a folder of the user nobody, through
// nobody's link to nobody's file; while the box is up nobody points the
// link at a file only root may write. Yes must write nothing there, nor
// into the file the backup was found for, and say where the name leads.
TEST(BackupOffer, RootsYesNeverWritesWhereAnotherUserPointedTheName)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "the case of another user needs root to set it up";
    const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
    if (setpriv.isEmpty())
        GTEST_SKIP() << "setpriv is not installed";
    TempDir dir;
    ASSERT_EQ(::chmod(nativeName(dir.root()).constData(), 0755), 0);
    const QString secret = dir.write(QStringLiteral("secret.conf"), "password=root's own\r\n");
    ASSERT_EQ(::chmod(nativeName(secret).constData(), 0600), 0);
    const QString project = dir.path(QStringLiteral("proj"));
    ASSERT_TRUE(QDir().mkpath(project));
    const QString real = project + QStringLiteral("/real.dro");
    const QString link = project + QStringLiteral("/r.dro");
    const QString backup = project + QStringLiteral("/real.dro.evantor-backup-AAAAAA");
    const auto asNobody = [&](const QStringList& command) {
        QProcess process;
        process.start(setpriv, QStringList{QStringLiteral("--reuid=%1").arg(kNobody),
                                           QStringLiteral("--regid=%1").arg(kNobody), QStringLiteral("--clear-groups")}
                                   + command);
        return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit
               && process.exitCode() == 0;
    };
    const auto setUp = [&] {
        QFile::remove(link);
        ASSERT_FALSE(dir.write(QStringLiteral("proj/real.dro"), kTorn).isEmpty());
        ASSERT_FALSE(plantBackup(backup, real, kBefore, kWriting).isEmpty());
        for (const QString& path : {project, real, backup})
            ASSERT_EQ(::chown(nativeName(path).constData(), kNobody, kNobody), 0);
        ASSERT_EQ(::chmod(nativeName(real).constData(), 0644), 0);
        ASSERT_TRUE(asNobody({QStringLiteral("ln"), QStringLiteral("-s"), QStringLiteral("real.dro"), link}));
        ASSERT_EQ(statOf(link).st_uid, kNobody);
    };
    setUp();
    if (::testing::Test::HasFatalFailure())
        return;
    const std::string planted = TempDir::read(backup);
    {
        RepositoryUnderTest root;
        bool pointed = false;
        root.host.whileAsked = [&] {
            pointed = asNobody({QStringLiteral("ln"), QStringLiteral("-sfn"), secret, link});
        };
        EXPECT_EQ(failureOf([&] { root.state.Open(link); }),
                  QStringLiteral("Cannot create file %1: the name now leads to another file, %2, not the one the "
                                 "backup %3 was found for, so nothing was written")
                      .arg(link, secret, backup));
        ASSERT_TRUE(pointed) << "nobody could not point the link elsewhere";
        EXPECT_EQ(root.host.confirmations, QStringList{question(backup, link)});
        EXPECT_EQ(TempDir::read(secret), "password=root's own\r\n");
        EXPECT_EQ(statOf(secret).st_uid, 0u);
        EXPECT_EQ(statOf(secret).st_mode & 07777, 0600u);
        EXPECT_EQ(TempDir::read(real), kTorn);
        EXPECT_TRUE(TempDir::read(backup) == planted);
        EXPECT_FALSE(root.state.IsLoaded());
    }
    // Left alone, the same Yes restores nobody's file, which stays nobody's.
    setUp();
    if (::testing::Test::HasFatalFailure())
        return;
    RepositoryUnderTest root;
    root.state.Open(link);
    EXPECT_EQ(root.host.confirmations.size(), 1);
    EXPECT_EQ(TempDir::read(real), kBefore);
    EXPECT_EQ(root.buffer.Text(), kBefore);
    EXPECT_EQ(statOf(real).st_uid, kNobody);
    EXPECT_FALSE(QFile::exists(backup));
    EXPECT_EQ(TempDir::read(secret), "password=root's own\r\n");
}

// Open reads the file through the name, then lists the folder the name
// leads to; nobody flips a link between a root-only file and nobody's own,
// beside which lies nobody's backup whose record names the root-only file.
// However the two lookups fall, that backup is nobody's, not that of the
// file's owner: it is never offered, and root's file never takes its text.
// Who flips is no part of what Open sees, so a thread of the test does.
TEST(BackupOffer, AnotherUsersBackupIsNeverOfferedForRootsFileWhileTheNameFlips)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "the case of another user needs root to set it up";
    TempDir dir;
    ASSERT_EQ(::chmod(nativeName(dir.root()).constData(), 0755), 0);
    const std::string rootsText = "[Repository Pages]\r\nRoot's own=\r\n";
    const QString secret = dir.write(QStringLiteral("secret.dro"), rootsText);
    ASSERT_EQ(::chmod(nativeName(secret).constData(), 0600), 0);
    const QString project = dir.path(QStringLiteral("proj"));
    ASSERT_TRUE(QDir().mkpath(project));
    const QString real = dir.write(QStringLiteral("proj/real.dro"), kTorn);
    const QString backup =
        plantBackup(project + QStringLiteral("/real.dro.evantor-backup-AAAAAA"), secret, kBefore, kWriting);
    ASSERT_FALSE(backup.isEmpty());
    const QString link = project + QStringLiteral("/r.dro");
    const QString spare = project + QStringLiteral("/s.dro");
    ASSERT_TRUE(QFile::link(secret, link) && QFile::link(QStringLiteral("real.dro"), spare));
    for (const QString& path : {project, real, backup, link, spare})
        ASSERT_EQ(::lchown(nativeName(path).constData(), kNobody, kNobody), 0);

    std::atomic<bool> flipping{true};
    std::thread flipper([&] {
        const QByteArray one = nativeName(link), two = nativeName(spare);
        while (flipping)
            ::renameat2(AT_FDCWD, one.constData(), AT_FDCWD, two.constData(), RENAME_EXCHANGE);
    });
    const auto stopFlipping = [&] {
        if (!flipper.joinable())
            return;
        flipping = false;
        flipper.join();
        // The name leads to root's file when Yes is answered.
        if (QFileInfo(link).symLinkTarget() != secret)
            ::renameat2(AT_FDCWD, nativeName(link).constData(), AT_FDCWD, nativeName(spare).constData(),
                        RENAME_EXCHANGE);
    };
    QStringList asked;
    for (int i = 0; i < 3000 && asked.isEmpty(); ++i) {
        RepositoryUnderTest root;
        root.host.whileAsked = stopFlipping;
        (void)failureOf([&] { root.state.Open(link); });
        asked = root.host.confirmations;
    }
    stopFlipping();
    EXPECT_EQ(asked, QStringList());
    EXPECT_EQ(TempDir::read(secret), rootsText);
    EXPECT_EQ(statOf(secret).st_mode & 07777, 0600u);
    EXPECT_TRUE(QFile::exists(backup));
}

// Thousands of backups planted by the file's owner, under a descriptor
// limit a few above what the process holds: one question, for the newest
// backup that proves itself, the rest named in the message view, none
// dropped; whole copies go; the restore runs under the same limit.
TEST(BackupOffer, ThousandsOfPlantedBackupsGiveOneQuestionUnderALowDescriptorLimit)
{
    TempDir dir;
    const QString file = dir.write(QStringLiteral("templates.dro"), kTorn);
    const auto named = [&](char kind, int i) {
        return dir.path(
            QStringLiteral("templates.dro.evantor-backup-%1%2").arg(QLatin1Char(kind)).arg(i, 5, 10, QLatin1Char('0')));
    };
    constexpr int kEarlierVersions = 3000; // of another text, without a record
    constexpr int kProven = 2000;          // older backups that prove themselves
    constexpr int kCopies = 1000;          // whole copies of the file
    for (int i = 0; i < kEarlierVersions; ++i)
        ASSERT_FALSE(dir.write(QFileInfo(named('E', i)).fileName(), kWriting).isEmpty());
    for (int i = 0; i < kProven; ++i)
        ASSERT_FALSE(plantBackup(named('P', i), file, kWriting, kBefore).isEmpty());
    for (int i = 0; i < kCopies; ++i)
        ASSERT_FALSE(dir.write(QFileInfo(named('C', i)).fileName(), kTorn).isEmpty());
    const QString newest =
        plantBackup(dir.path(QStringLiteral("templates.dro.evantor-backup-NEWEST")), file, kBefore, kWriting);
    {
        QFile f(newest);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTimeUtc().addSecs(3600), QFileDevice::FileModificationTime));
    }
    const QString expectedQuestion =
        question(newest, file,
                 QStringLiteral(" The message view names %1 more files that saves of it left, which are not offered.")
                     .arg(kEarlierVersions + kProven));

    const int code = inChild([&]() -> int {
        const int held = openDescriptors();
        const rlimit limit{rlim_t(held + 10), rlim_t(held + 10)};
        if (held <= 0 || ::setrlimit(RLIMIT_NOFILE, &limit) != 0)
            return kSkip;
        RepositoryUnderTest open;
        open.state.Open(file);
        if (open.host.confirmations != QStringList{expectedQuestion})
            return 10 + int(std::min<qsizetype>(open.host.confirmations.size(), 9));
        if (open.messages.LineCount() != 1 + kEarlierVersions + kProven)
            return 20;
        if (TempDir::read(file) != kBefore || open.buffer.Text() != kBefore)
            return 21;
        return 0;
    });
    if (code == kSkip)
        GTEST_SKIP() << "no descriptor limit to be had";
    EXPECT_EQ(code, 0);
    // All that stays is named: the earlier versions' and the older backups.
    const QStringList left = dir.entries();
    EXPECT_EQ(left.size(), 1 + kEarlierVersions + kProven);
    EXPECT_FALSE(left.contains(QStringLiteral("templates.dro.evantor-backup-NEWEST")));
    EXPECT_FALSE(left.contains(QFileInfo(named('C', 0)).fileName()));
    EXPECT_TRUE(left.contains(QFileInfo(named('E', kEarlierVersions - 1)).fileName()));
    EXPECT_TRUE(left.contains(QFileInfo(named('P', kProven - 1)).fileName()));
}

// Delphi 5 and Delphi 7 both name their repository delphi32.dro. A save of
// each in a folder that takes no new file keeps its backup in the
// temporary folder under that one name: the backup left for Delphi 5's file
// is no backup of Delphi 7's, whatever its name.
TEST(BackupOffer, ABackupInTheTemporaryFolderBelongsToTheFileItWasMadeFor)
{
    TempDir dir;
    const QString scratch = dir.path(QStringLiteral("scratch"));
    ASSERT_TRUE(QDir().mkpath(scratch) && QDir().mkpath(dir.path(QStringLiteral("D5/Bin")))
                && QDir().mkpath(dir.path(QStringLiteral("D7/Bin"))));
    const std::string delphi7 = "[C:\\D7\\Objrepos\\About.pas]\r\nType=FormTemplate\r\n\r\n[Repository Pages]\r\n";
    const QString d5 = dir.write(QStringLiteral("D5/Bin/delphi32.dro"), kTorn);
    const QString d7 = dir.write(QStringLiteral("D7/Bin/delphi32.dro"), delphi7);
    const QString backup =
        plantBackup(scratch + QStringLiteral("/delphi32.dro.evantor-backup-D5D5D5"), d5, kBefore, kWriting);
    ASSERT_FALSE(backup.isEmpty());
    const std::string planted = TempDir::read(backup);
    // Folders that take no new file from us: root passes any mode, not the
    // immutable flag.
    std::optional<Immutable> locked5, locked7;
    if (::geteuid() == 0) {
        locked5.emplace(dir.path(QStringLiteral("D5/Bin")));
        locked7.emplace(dir.path(QStringLiteral("D7/Bin")));
        if (!locked5->set || !locked7->set)
            GTEST_SKIP() << "chattr +i cannot lock a folder here";
    } else {
        ASSERT_EQ(::chmod(nativeName(dir.path(QStringLiteral("D5/Bin"))).constData(), 0555), 0);
        ASSERT_EQ(::chmod(nativeName(dir.path(QStringLiteral("D7/Bin"))).constData(), 0555), 0);
    }
    const ScopedEnvironment temporary("TMPDIR", scratch);

    RepositoryUnderTest seven;
    seven.state.Open(d7);
    EXPECT_EQ(seven.host.confirmations, QStringList());
    EXPECT_EQ(seven.messages.Text(), "");
    EXPECT_EQ(seven.buffer.Text(), delphi7);
    EXPECT_EQ(TempDir::read(d7), delphi7);
    EXPECT_TRUE(TempDir::read(backup) == planted);

    RepositoryUnderTest five;
    five.state.Open(d5);
    EXPECT_EQ(five.host.confirmations, QStringList{question(backup, d5)});
    EXPECT_EQ(TempDir::read(d5), kBefore);
    EXPECT_EQ(TempDir::read(d7), delphi7);
    EXPECT_EQ(QDir(scratch).entryList(QDir::Files | QDir::Hidden), QStringList());
    if (::geteuid() != 0) {
        ::chmod(nativeName(dir.path(QStringLiteral("D5/Bin"))).constData(), 0755);
        ::chmod(nativeName(dir.path(QStringLiteral("D7/Bin"))).constData(), 0755);
    }
}

// A save keeps its backup in the temporary folder whenever it can make none
// beside the file, and a folder out of inodes or room makes none while it
// still takes new files; the backup is found there all the same. A file
// that lives in the temporary folder has its backup listed once.
TEST(BackupOffer, ABackupInTheTemporaryFolderIsFoundWhateverTheFileFolderAllows)
{
    TempDir dir;
    const QString scratch = dir.path(QStringLiteral("scratch"));
    ASSERT_TRUE(QDir().mkpath(scratch) && QDir().mkpath(dir.path(QStringLiteral("proj"))));
    const ScopedEnvironment temporary("TMPDIR", scratch);
    // The file's folder, and the ending of its backup's name.
    const std::pair<const char*, const char*> cases[] = {{"proj", "PROJEC"}, {"scratch", "SCRTCH"}};
    for (const auto& [folder, ending] : cases) {
        SCOPED_TRACE(folder);
        const QString file = dir.write(QLatin1String(folder) + QStringLiteral("/t.dro"), kTorn);
        const QString backup = plantBackup(scratch + QStringLiteral("/t.dro.evantor-backup-") + QLatin1String(ending),
                                           file, kBefore, kWriting);
        ASSERT_FALSE(backup.isEmpty());
        RepositoryUnderTest opened;
        opened.state.Open(file);
        EXPECT_EQ(opened.host.confirmations, QStringList{question(backup, file)});
        EXPECT_EQ(opened.messages.Text(), "");
        EXPECT_EQ(TempDir::read(file), kBefore);
        EXPECT_FALSE(QFileInfo::exists(backup));
    }
}

} // namespace
} // namespace evantor::testing
