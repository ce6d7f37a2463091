// Saving must leave the file either as it was or as it should become, and
// nothing beside it, whatever goes wrong. CI runs as root, where permission
// bits stop nothing, so the faults here are real ones: a file size limit, a
// full or read-only file system in a namespace of our own, and system calls
// failed or killed by strace.

#include "BackupFile.h"
#include "ChildProcess.h"
#include "FailureOf.h"
#include "ImmutableFolder.h"
#include "RecordingHost.h"
#include "RepositoryUnderTest.h"
#include "TempDir.h"

#include "RepositoryError.h"
#include "RepositoryState.h"
#include "files/AtomicFileWriter.h"
#include "text/ByteRowStorage.h"
#include "text/LineBuffer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <map>
#include <optional>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace evantor::testing {
namespace {

constexpr int kProbeStored = 42;

// The system's words for an error, as the messages carry them.
QString reason(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

QString cannotCreate(const QString& path, int code)
{
    return QStringLiteral("Cannot create file %1: %2").arg(path, reason(code));
}

QString writeError(int code)
{
    return QStringLiteral("Stream write error: ") + reason(code);
}

std::string bigText(std::size_t bytes)
{
    std::string text;
    for (int i = 0; text.size() < bytes; ++i)
        text += "[C:\\Work\\Unit" + std::to_string(i) + ".pas]\r\nType=FormTemplate\r\n\r\n";
    return text;
}

// The file's capabilities as the system stores them: given by setcap where
// root may, else none.
std::string fileCapabilities(const QString& file, bool give = false)
{
    const QByteArray name = QFile::encodeName(file);
    if (give) {
        const QString setcap = QStandardPaths::findExecutable(QStringLiteral("setcap"));
        if (setcap.isEmpty() || QProcess::execute(setcap, {QStringLiteral("cap_net_raw+ep"), file}) != 0)
            return {};
    }
    char value[256];
    const ssize_t size = ::getxattr(name.constData(), "security.capability", value, sizeof value);
    return size > 0 ? std::string(value, std::size_t(size)) : std::string();
}

// In a child, where a gtest assertion cannot end the test: the code to exit with.
#define CHECK_OR_EXIT(condition, code)                                                                                 \
    do {                                                                                                               \
        if (!(condition))                                                                                              \
            return code;                                                                                               \
    } while (false)

class StoreTextFault : public ::testing::Test {
protected:
    void SetUp() override
    {
        target = dir.write(QStringLiteral("templates.dro"), kOld);
        buffer.LoadText(dir.write(QStringLiteral("source.txt"), bigText(3 << 20)));
        buffer.SetModified(true);
        before = dir.entries();
    }

    // The file is as it was, nothing new stands beside it, the text and its
    // flag are untouched.
    void expectUntouched()
    {
        EXPECT_TRUE(TempDir::read(target) == kOld) << "the file changed";
        EXPECT_EQ(dir.entries(), before);
        EXPECT_TRUE(buffer.IsModified());
        EXPECT_EQ(buffer.LineAt(0), "[C:\\Work\\Unit0.pas]");
    }

    static constexpr std::string_view kOld = "[Repository Pages]\r\nForms=\r\n";
    TempDir dir;
    ByteRowStorage storage;
    LineBuffer buffer{storage};
    QString target;
    QStringList before;
};

TEST_F(StoreTextFault, FolderAndReadOnlyFileAreNotReplaced)
{
    EXPECT_EQ(failureOf([&] { buffer.StoreText(dir.root()); }), cannotCreate(dir.root(), EISDIR));
    ASSERT_EQ(chmod(QFile::encodeName(target).constData(), 0444), 0);
    EXPECT_EQ(failureOf([&] { buffer.StoreText(target); }), cannotCreate(target, EACCES));
    expectUntouched();
    const QString missingFolder = dir.path(QStringLiteral("no/such/folder.dro"));
    EXPECT_EQ(failureOf([&] { buffer.StoreText(missingFolder); }), cannotCreate(missingFolder, ENOENT));
}

TEST_F(StoreTextFault, KeepsPermissionsAndWritesThroughLinks)
{
    ASSERT_EQ(chmod(QFile::encodeName(target).constData(), 0640), 0);
    const QString link = dir.path(QStringLiteral("link.dro"));
    ASSERT_TRUE(QFile::link(target, link));
    buffer.StoreText(link);
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_TRUE(TempDir::read(target) == buffer.Text());
    struct stat st {};
    ASSERT_EQ(stat(QFile::encodeName(target).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    QStringList expected = before + QStringList{QStringLiteral("link.dro")};
    expected.sort();
    EXPECT_EQ(dir.entries(), expected);
}

TEST_F(StoreTextFault, FileSizeLimitFailsTheWriteAndKeepsTheFile)
{
    const int code = inChild([&] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{1 << 20, 1 << 20};
        setrlimit(RLIMIT_FSIZE, &limit);
        return failureOf([&] { buffer.StoreText(target); }) == writeError(EFBIG) ? 0 : 1;
    });
    EXPECT_EQ(code, 0);
    expectUntouched();
}

// A small tmpfs of our own: a real full disk, then a real read-only one.
TEST_F(StoreTextFault, FullAndReadOnlyFileSystemsKeepTheFile)
{
    const QString mount = dir.path(QStringLiteral("mnt"));
    ASSERT_TRUE(QDir().mkpath(mount));
    before = dir.entries();
    const QByteArray mountPath = QFile::encodeName(mount);
    const QString onTmpfs = mount + QStringLiteral("/templates.dro");
    const int code = inChild([&]() -> int {
        if (!ownMountNamespace() || ::mount("tmpfs", mountPath.constData(), "tmpfs", 0, "size=256k") != 0)
            return kSkip;
        QFile old(onTmpfs);
        if (!old.open(QIODevice::WriteOnly) || old.write(kOld.data(), qint64(kOld.size())) != qint64(kOld.size()))
            return 10;
        old.close();
        auto intact = [&] {
            return TempDir::read(onTmpfs) == kOld
                   && QDir(mount).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                          == QStringList{QStringLiteral("templates.dro")};
        };
        if (failureOf([&] { buffer.StoreText(onTmpfs); }) != writeError(ENOSPC))
            return 11;
        if (!intact())
            return 12;
        // In place, for a file with a second name: the reservation fails
        // before a byte changes.
        const QString second = mount + QStringLiteral("/second.dro");
        if (::link(QFile::encodeName(onTmpfs).constData(), QFile::encodeName(second).constData()) != 0)
            return 15;
        if (failureOf([&] { buffer.StoreText(second); }) != writeError(ENOSPC))
            return 16;
        if (TempDir::read(second) != kOld || !QFile::remove(second) || !intact())
            return 17;
        if (::mount(nullptr, mountPath.constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0)
            return kSkip;
        ByteRowStorage small;
        LineBuffer tiny(small);
        tiny.AppendLine("x");
        if (failureOf([&] { tiny.StoreText(onTmpfs); }) != cannotCreate(onTmpfs, EROFS))
            return 13;
        return intact() ? 0 : 14;
    });
    if (code == kSkip)
        GTEST_SKIP() << "no mount namespace here";
    EXPECT_EQ(code, 0);
    expectUntouched();
}

// A save in place that fails gives the file back as it was: its bytes, the
// space reserved for the new ones, and times that the next save does not
// take for another program's work. The file size limit fails it while the
// old bytes are backed up (a big file: nothing written yet) or while the new
// ones go in (a small file: the backup puts them back).
TEST_F(StoreTextFault, AFailedSaveInPlaceLeavesNothingTakenAndAsksNothingNext)
{
    struct Case {
        const char* when;
        std::size_t oldSize;
    } const cases[] = {{"backing up", 2 << 20}, {"writing", kOld.size()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        const std::string old = c.oldSize == kOld.size() ? std::string(kOld) : bigText(c.oldSize);
        const int code = inChild([&]() -> int {
            CHECK_OR_EXIT(!dir.write(QStringLiteral("templates.dro"), old).isEmpty(), 10);
            QFile::remove(dir.path(QStringLiteral("second.dro")));
            CHECK_OR_EXIT(::link(QFile::encodeName(target).constData(),
                                 QFile::encodeName(dir.path(QStringLiteral("second.dro"))).constData())
                              == 0,
                          11);
            const QStringList entries = dir.entries();
            struct stat before {};
            ::stat(QFile::encodeName(target).constData(), &before);
            ByteRowStorage textStorage;
            ByteRowStorage messageStorage;
            LineBuffer text(textStorage);
            LineBuffer messages(messageStorage);
            RecordingHost host;
            RepositoryState state(text, messages, host);
            state.Open(target);
            text.InsertAt(0, buffer.Text()); // 3 MB, beyond the limit
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit limit{};
            getrlimit(RLIMIT_FSIZE, &limit);
            const rlim_t unlimited = limit.rlim_cur;
            limit.rlim_cur = 1 << 20;
            setrlimit(RLIMIT_FSIZE, &limit);
            CHECK_OR_EXIT(failureOf([&] { state.Save(); }).startsWith(writeError(EFBIG)), 12);
            struct stat after {};
            ::stat(QFile::encodeName(target).constData(), &after);
            CHECK_OR_EXIT(TempDir::read(target) == old, 13);
            CHECK_OR_EXIT(after.st_blocks == before.st_blocks, 14); // the reservation is given back
            CHECK_OR_EXIT(dir.entries() == entries, 15);
            limit.rlim_cur = unlimited;
            setrlimit(RLIMIT_FSIZE, &limit);
            state.Save();
            CHECK_OR_EXIT(host.confirmations.isEmpty(), 16); // the file was ours, untouched
            CHECK_OR_EXIT(TempDir::read(target) == text.Text(), 17);
            return QFile::remove(dir.path(QStringLiteral("second.dro"))) ? 0 : 18;
        });
        EXPECT_EQ(code, 0);
    }
}

// A file in a folder where nothing may be made (immutable) is written in
// place with its backup in the temporary folder; that folder full is named
// as the one without room, not taken for the file's own disk.
TEST_F(StoreTextFault, AFullTemporaryFolderIsNamedAsTheOneWithoutRoom)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root marks a folder immutable and mounts a file system";
    const QString locked = dir.path(QStringLiteral("locked"));
    const QString scratch = dir.path(QStringLiteral("scratch"));
    ASSERT_TRUE(QDir().mkpath(locked) && QDir().mkpath(scratch));
    const QString file = dir.write(QStringLiteral("locked/templates.dro"), kOld);
    const QString chattr = QStandardPaths::findExecutable(QStringLiteral("chattr"));
    if (chattr.isEmpty() || QProcess::execute(chattr, {QStringLiteral("+i"), locked}) != 0)
        GTEST_SKIP() << "chattr is missing, or the file system here takes no immutable mark";
    const int code = inChild([&]() -> int {
        if (::unshare(CLONE_NEWNS) != 0 || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
            || ::mount("tmpfs", QFile::encodeName(scratch).constData(), "tmpfs", 0, "size=64k") != 0)
            return kSkip;
        QFile filler(scratch + QStringLiteral("/filler"));
        CHECK_OR_EXIT(filler.open(QIODevice::WriteOnly), 10);
        while (filler.write(std::string(4096, 'x').c_str(), 4096) == 4096 && filler.flush()) {
        }
        filler.close();
        ::setenv("TMPDIR", QFile::encodeName(scratch).constData(), 1);
        const QString message = failureOf([&] { buffer.StoreText(file); });
        CHECK_OR_EXIT(message
                          == writeError(ENOSPC)
                                 + QStringLiteral(" in the temporary folder %1, where the old text is kept while the "
                                                  "file is written in place")
                                       .arg(scratch),
                      11);
        CHECK_OR_EXIT(TempDir::read(file) == kOld, 12);
        return QDir(scratch).entryList(QDir::Files | QDir::Hidden) == QStringList{QStringLiteral("filler")} ? 0 : 13;
    });
    QProcess::execute(chattr, {QStringLiteral("-i"), locked});
    if (code == kSkip)
        GTEST_SKIP() << "no mount namespace here";
    EXPECT_EQ(code, 0);
    EXPECT_EQ(QDir(locked).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("templates.dro")});
}

// The system's marks that no save may pass name the file and what to do,
// rather than the bare words of the call that met them.
TEST_F(StoreTextFault, AppendOnlyAndImmutableFilesAreRefusedWithWhatToDo)
{
    const QString chattr = QStandardPaths::findExecutable(QStringLiteral("chattr"));
    if (chattr.isEmpty())
        GTEST_SKIP() << "chattr is missing (package e2fsprogs)";
    const struct {
        const char* mark;
        const char* reason;
    } cases[] = {
        {"a", "it is marked append-only (chattr +a), so its text may only grow; root may lift the mark with chattr -a"},
        {"i", "it is marked immutable (chattr +i), so nothing may change it; root may lift the mark with chattr -i"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mark);
        if (QProcess::execute(chattr, {QLatin1Char('+') + QLatin1String(c.mark), target}) != 0)
            GTEST_SKIP() << "only root marks a file, on a file system that takes the marks";
        const QString message = failureOf([&] { buffer.StoreText(target); });
        QProcess::execute(chattr, {QLatin1Char('-') + QLatin1String(c.mark), target});
        EXPECT_EQ(message, QStringLiteral("Cannot create file %1: %2").arg(target, QLatin1String(c.reason)));
        expectUntouched();
    }
}

// Every system call of a save that can fail is failed in turn, then killed
// in turn, on both ways of saving: after each run the file holds the old
// bytes or the new ones, the new ones only when the save said it succeeded,
// and an error leaves nothing beside it. Written in place, a kill while the
// new bytes go in may leave the file half new: then the backup beside it
// holds the old bytes whole. After any kill the next Open asks only about a
// torn file. The backup's own copy, record, syncs and rename are among the
// calls failed.
class StoreTextSystemCallFault : public StoreTextFault, public ::testing::WithParamInterface<SaveMethod> {};

TEST_P(StoreTextSystemCallFault, AnyFailedOrKilledSystemCallLeavesOldOrNewBytes)
{
    const QString strace = QStandardPaths::findExecutable(QStringLiteral("strace"));
    if (strace.isEmpty())
        GTEST_SKIP() << "strace is not installed";
    const bool inPlace = GetParam() == SaveMethod::InPlace;
    if (inPlace) {
        // A second name makes the save write in place.
        ASSERT_EQ(::link(QFile::encodeName(target).constData(),
                         QFile::encodeName(dir.path(QStringLiteral("second.dro"))).constData()),
                  0);
        before = dir.entries();
    }
    const QString source = dir.path(QStringLiteral("source.txt"));
    const std::string fresh = buffer.Text();
    const QString trace = dir.path(QStringLiteral("trace.log"));
    // The save follows a link to the file, which carries what a write
    // clears (a set-user-ID bit, and where root may give them,
    // capabilities) and, where root may give it, another user's ownership
    // that the backup takes: following, giving back and handing over are
    // failed and killed too.
    const QString link = dir.path(QStringLiteral("link.dro"));
    ASSERT_TRUE(QFile::link(QStringLiteral("templates.dro"), link));
    before = dir.entries();
    const QByteArray targetName = QFile::encodeName(target);
    constexpr mode_t kMode = 04755;
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(targetName.constData(), 65534, 65534), 0);
    }
    const std::string capabilities = root ? fileCapabilities(target, true) : std::string();
    const QStringList calls = {QStringLiteral("openat"),    QStringLiteral("newfstatat"),   QStringLiteral("fstat"),
                               QStringLiteral("readlink"),  QStringLiteral("readlinkat"),   QStringLiteral("write"),
                               QStringLiteral("pwrite64"),  QStringLiteral("pread64"),      QStringLiteral("fallocate"),
                               QStringLiteral("ftruncate"), QStringLiteral("fsync"),        QStringLiteral("fchmod"),
                               QStringLiteral("fchown"),    QStringLiteral("flistxattr"),   QStringLiteral("fgetxattr"),
                               QStringLiteral("fsetxattr"), QStringLiteral("fremovexattr"), QStringLiteral("capget"),
                               QStringLiteral("getgroups"), QStringLiteral("getrandom"),    QStringLiteral("ioctl"),
                               QStringLiteral("rename"),    QStringLiteral("renameat"),     QStringLiteral("renameat2"),
                               QStringLiteral("unlink"),    QStringLiteral("unlinkat"),     QStringLiteral("close")};
    int injected = 0;
    std::map<QString, int> errorsInjected; // a call: how many of its calls were failed
    for (const QString& fault : {QStringLiteral("error=ENOSPC"), QStringLiteral("signal=KILL")}) {
        const bool kill = fault.startsWith(QStringLiteral("signal"));
        for (const QString& call : calls) {
            for (int n = 1; n < 200; ++n) {
                // In place, the file is written through its own inode: give
                // both names the old bytes again without making a new one.
                QFile old(target);
                ASSERT_TRUE(old.open(QIODevice::WriteOnly | QIODevice::Truncate));
                old.write(kOld.data(), qint64(kOld.size()));
                old.close();
                ASSERT_EQ(::chmod(targetName.constData(), kMode), 0);
                if (!capabilities.empty()) {
                    ASSERT_EQ(::setxattr(targetName.constData(), "security.capability", capabilities.data(),
                                         capabilities.size(), 0),
                              0);
                }
                QProcess probe;
                // LeakSanitizer cannot run under a tracer; leaks are the other tests' business.
                QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
                env.insert(QStringLiteral("ASAN_OPTIONS"),
                           env.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":detect_leaks=0"));
                probe.setProcessEnvironment(env);
                probe.start(strace, {QStringLiteral("-f"), QStringLiteral("-qq"), QStringLiteral("-o"), trace,
                                     QStringLiteral("-e"), QStringLiteral("trace=") + call, QStringLiteral("-e"),
                                     QStringLiteral("inject=%1:%2:when=%3").arg(call, fault).arg(n),
                                     QStringLiteral(STORE_TEXT_PROBE), source, link});
                ASSERT_TRUE(probe.waitForFinished(60000));
                const std::string log = TempDir::read(trace);
                const bool hit =
                    log.find("INJECTED") != std::string::npos || log.find("+++ killed by SIGKILL") != std::string::npos;
                QFile::remove(trace);
                const bool saved = probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == kProbeStored;
                const std::string now = TempDir::read(target);
                SCOPED_TRACE((call + QLatin1Char(' ') + fault + QStringLiteral(" #%1").arg(n)).toStdString());
                QStringList left;
                for (const QString& entry : dir.entries())
                    if (!before.contains(entry))
                        left.append(entry);
                if (saved) {
                    EXPECT_TRUE(now == fresh) << "saved, but the file holds " << now.size() << " bytes";
                } else if (inPlace && kill && now != kOld && now != fresh) {
                    // Killed while the new bytes went in: the backup has the old ones.
                    ASSERT_EQ(left.size(), 1) << left.join(QLatin1Char(' ')).toStdString();
                    EXPECT_TRUE(left[0].contains(QStringLiteral(".evantor-backup-")));
                    EXPECT_TRUE(backupText(dir.path(left[0])) == kOld) << "the backup is not the old text";
                } else {
                    EXPECT_TRUE(now == kOld || (kill && now == fresh)) << "file holds " << now.size() << " bytes";
                }
                if (kill && !saved) {
                    // The next Open asks only about a torn file, and leaves
                    // no backup, whole or unfinished, beside a whole one.
                    const bool torn = now != kOld && now != fresh;
                    RepositoryUnderTest next;
                    next.host.answers = {Answer::No};
                    next.state.Open(link);
                    EXPECT_EQ(next.host.confirmations.size(), torn ? 1 : 0);
                    EXPECT_TRUE(next.buffer.Text() == now);
                    for (const QString& entry : dir.entries()) {
                        if (!torn && !before.contains(entry)) {
                            EXPECT_FALSE(entry.contains(QStringLiteral(".evantor-backup-"))
                                         || entry.contains(QStringLiteral(".evantor-partial-")))
                                << entry.toStdString();
                        }
                    }
                    left.clear();
                    for (const QString& entry : dir.entries())
                        if (!before.contains(entry))
                            left.append(entry);
                }
                if (!kill) {
                    // Whether the save failed or not, the file keeps its
                    // owner and what a write would have cleared.
                    struct stat st {};
                    ASSERT_EQ(::stat(targetName.constData(), &st), 0);
                    EXPECT_EQ(st.st_mode & 07777, kMode);
                    EXPECT_EQ(st.st_uid, root ? 65534u : ::geteuid());
                    EXPECT_EQ(fileCapabilities(target), capabilities);
                }
                if (probe.exitStatus() == QProcess::NormalExit) {
                    // Only a backup whose removal failed after a save may stay.
                    const bool litter = saved && call.startsWith(QStringLiteral("unlink")) && left.size() == 1
                                        && left[0].contains(QStringLiteral(".evantor-backup-"));
                    if (!litter) {
                        EXPECT_EQ(dir.entries(), before);
                    }
                }
                // A killed save may leave its unfinished new file; it never
                // takes the target's name.
                for (const QString& entry : left)
                    QFile::remove(dir.path(entry));
                if (!hit)
                    break;
                ++injected;
                if (!kill)
                    ++errorsInjected[call];
            }
        }
    }
    EXPECT_GT(injected, 10);
    if (inPlace) {
        // The backup's own writes were failed too: its copy and record, its
        // sync and its folder's, its rename to the final name.
        EXPECT_GE(errorsInjected[QStringLiteral("pwrite64")], 3);
        EXPECT_GE(errorsInjected[QStringLiteral("fsync")], 3);
        EXPECT_GE(errorsInjected[QStringLiteral("renameat2")], 1);
    }
}

INSTANTIATE_TEST_SUITE_P(BothWays, StoreTextSystemCallFault, ::testing::Values(SaveMethod::Rename, SaveMethod::InPlace),
                         [](const ::testing::TestParamInfo<SaveMethod>& info) {
                             return info.param == SaveMethod::Rename ? std::string("Rename") : std::string("InPlace");
                         });

// A read that fails after the file opened names the file and the reason.
TEST_F(StoreTextFault, AFailedReadNamesTheFileAndTheReason)
{
    const QString strace = QStandardPaths::findExecutable(QStringLiteral("strace"));
    if (strace.isEmpty())
        GTEST_SKIP() << "strace is not installed";
    const QString source = dir.path(QStringLiteral("source.txt"));
    QProcess probe;
    // LeakSanitizer cannot run under a tracer.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ASAN_OPTIONS"),
               env.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":detect_leaks=0"));
    probe.setProcessEnvironment(env);
    probe.start(strace, {QStringLiteral("-qq"), QStringLiteral("-o"), QStringLiteral("/dev/null"), QStringLiteral("-P"),
                         source, QStringLiteral("-e"), QStringLiteral("trace=read"), QStringLiteral("-e"),
                         QStringLiteral("inject=read:error=EIO"), QStringLiteral(STORE_TEXT_PROBE), source, target});
    ASSERT_TRUE(probe.waitForFinished(60000));
    EXPECT_EQ(probe.exitCode(), 1);
    EXPECT_EQ(QString::fromLocal8Bit(probe.readAllStandardError()).trimmed(),
              QStringLiteral("Stream read error in file %1: %2").arg(source, reason(EIO)));
    EXPECT_TRUE(TempDir::read(target) == kOld);
}

// A save in place killed at any point of its backup's copy, of its writes
// and after its last write: the next Open offers the backup only where the
// file is torn, part new and part old, and then No opens the file as it is
// and keeps both, Yes puts the old bytes back through a save and the backup
// goes; where the file holds either whole text, the backup (or what was
// copied of it) goes without a word. The backup stands beside a file of two
// names, or in the temporary folder for a file whose folder takes no new
// file (immutable here, as root may write any other).
enum class BackupPlace { BesideTheFile, TemporaryFolder };

class KilledSaveInPlace : public ::testing::TestWithParam<BackupPlace> {};

// TMPDIR for as long as it lives: where QDir::tempPath() and so a save put
// a backup.
struct TemporaryFolder {
    explicit TemporaryFolder(const QString& folder) : previous(qgetenv("TMPDIR"))
    {
        qputenv("TMPDIR", QFile::encodeName(folder));
    }
    ~TemporaryFolder()
    {
        if (previous.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", previous);
    }
    QByteArray previous;
};

TEST_P(KilledSaveInPlace, TheNextOpenOffersTheBackupOnlyForATornFile)
{
    const QString strace = QStandardPaths::findExecutable(QStringLiteral("strace"));
    if (strace.isEmpty())
        GTEST_SKIP() << "strace is not installed";
    const bool inTemporary = GetParam() == BackupPlace::TemporaryFolder;
    TempDir dir;
    const QString folder = dir.path(QStringLiteral("box"));
    const QString scratch = dir.path(QStringLiteral("scratch"));
    ASSERT_TRUE(QDir().mkpath(folder) && QDir().mkpath(scratch));
    const QString target = folder + QStringLiteral("/templates.dro");
    // Longer than the new text: cut short before the file is cut to the new
    // length, it holds the new bytes and then old ones. More than one piece
    // of the backup's copy long.
    std::string old;
    for (int i = 0; old.size() < (4u << 20); ++i)
        old += "[C:\\Old\\Form" + std::to_string(i) + ".pas]\r\nType=FormTemplate\r\nName=Old\r\n\r\n";
    const QString source = dir.write(QStringLiteral("source.txt"), bigText(3 << 20));
    const std::string fresh = TempDir::read(source);
    const auto putOld = [&] {
        QFile file(target);
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate)
               && file.write(old.data(), qint64(old.size())) == qint64(old.size());
    };
    ASSERT_TRUE(putOld());
    const QString second = folder + QStringLiteral("/second.dro");
    std::optional<Immutable> locked;
    if (inTemporary) {
        locked.emplace(folder);
        if (!locked->set)
            GTEST_SKIP() << "chattr +i cannot lock a folder here";
    } else {
        ASSERT_EQ(::link(QFile::encodeName(target).constData(), QFile::encodeName(second).constData()), 0);
    }
    const QString backupFolder = inTemporary ? scratch : folder;
    const QStringList before = QDir(backupFolder).entryList(QDir::Files | QDir::Hidden);
    const auto leftovers = [&] {
        QStringList left;
        for (const QString& entry : QDir(backupFolder).entryList(QDir::Files | QDir::Hidden))
            if (!before.contains(entry))
                left.append(backupFolder + QLatin1Char('/') + entry);
        return left;
    };
    const TemporaryFolder temporary(scratch);

    bool killedInTheCopy = false;
    bool killedAfterTheLastWrite = false;
    bool torn = false;
    bool restored = false;
    const QString trace = dir.path(QStringLiteral("trace.log"));
    for (const QString& call : {QStringLiteral("pwrite64"), QStringLiteral("fsync"), QStringLiteral("renameat2"),
                                QStringLiteral("ftruncate"), QStringLiteral("unlinkat")}) {
        for (int n = 1; n < 50; ++n) {
            SCOPED_TRACE((call + QStringLiteral(" #%1").arg(n)).toStdString());
            ASSERT_TRUE(putOld());
            for (const QString& left : leftovers())
                QFile::remove(left);
            QProcess probe;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("ASAN_OPTIONS"),
                       env.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":detect_leaks=0"));
            env.insert(QStringLiteral("TMPDIR"), scratch);
            probe.setProcessEnvironment(env);
            probe.start(strace, {QStringLiteral("-f"), QStringLiteral("-qq"), QStringLiteral("-o"), trace,
                                 QStringLiteral("-e"), QStringLiteral("trace=") + call, QStringLiteral("-e"),
                                 QStringLiteral("inject=%1:signal=KILL:when=%2").arg(call).arg(n),
                                 QStringLiteral(STORE_TEXT_PROBE), source, target});
            ASSERT_TRUE(probe.waitForFinished(60000));
            const bool killed = TempDir::read(trace).find("+++ killed by SIGKILL") != std::string::npos;
            QFile::remove(trace);
            if (!killed)
                break;
            const std::string now = TempDir::read(target);
            const QStringList left = leftovers();
            const bool isTorn = now != old && now != fresh;
            if (isTorn) {
                // Its backup is whole, under its final name.
                ASSERT_EQ(left.size(), 1);
                ASSERT_TRUE(left[0].contains(QStringLiteral("templates.dro.evantor-backup-"))) << left[0].toStdString();
                ASSERT_TRUE(backupText(left[0]) == old) << "the backup is not the old text";
                torn = true;
            } else if (left.size() == 1) {
                killedInTheCopy =
                    killedInTheCopy || (now == old && left[0].contains(QStringLiteral(".evantor-partial-")));
                killedAfterTheLastWrite =
                    killedAfterTheLastWrite || (now == fresh && left[0].contains(QStringLiteral(".evantor-backup-")));
            }

            ByteRowStorage textStorage, messageStorage;
            LineBuffer text(textStorage), messages(messageStorage);
            RecordingHost host;
            RepositoryState state(text, messages, host);
            host.answers = {Answer::No};
            state.Open(target);
            EXPECT_TRUE(text.Text() == now);
            EXPECT_EQ(messages.Text(), "");
            if (!isTorn) {
                EXPECT_EQ(host.confirmations, QStringList());
                EXPECT_EQ(leftovers(), QStringList());
                continue;
            }
            ASSERT_EQ(host.confirmations.size(), 1);
            EXPECT_TRUE(host.confirmations[0].startsWith(
                QStringLiteral("The backup %1 was left by a save of %2 ").arg(left[0], target)))
                << host.confirmations[0].toStdString();
            EXPECT_TRUE(TempDir::read(target) == now);
            EXPECT_EQ(leftovers(), left);
            if (restored)
                continue;
            host.answers = {Answer::Yes};
            state.Open(target);
            EXPECT_EQ(host.confirmations.size(), 2);
            EXPECT_TRUE(TempDir::read(target) == old) << "the old bytes are not back";
            EXPECT_TRUE(text.Text() == old);
            if (!inTemporary) {
                EXPECT_TRUE(TempDir::read(second) == old) << "the other name lost its file";
            }
            EXPECT_EQ(leftovers(), QStringList());
            restored = true;
        }
    }
    EXPECT_TRUE(killedInTheCopy) << "no kill came while the backup was copied";
    EXPECT_TRUE(killedAfterTheLastWrite) << "no kill came after the last write";
    EXPECT_TRUE(torn) << "no kill left the file half new";
    EXPECT_TRUE(restored);
}

INSTANTIATE_TEST_SUITE_P(BothPlaces, KilledSaveInPlace,
                         ::testing::Values(BackupPlace::BesideTheFile, BackupPlace::TemporaryFolder),
                         [](const ::testing::TestParamInfo<BackupPlace>& info) {
                             return info.param == BackupPlace::BesideTheFile ? std::string("BesideTheFile")
                                                                             : std::string("InTheTemporaryFolder");
                         });

} // namespace
} // namespace evantor::testing
