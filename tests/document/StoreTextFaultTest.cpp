// Saving must leave the file either as it was or as it should become, and
// nothing beside it, whatever goes wrong. CI runs as root, where permission
// bits stop nothing, so the faults here are real ones: a file size limit, a
// full or read-only file system in a namespace of our own, and system calls
// failed or killed by strace.

#include "FailureOf.h"
#include "RecordingHost.h"
#include "TempDir.h"

#include "AtomicFileWriter.h"
#include "ByteRowStorage.h"
#include "LineBuffer.h"
#include "RepositoryError.h"
#include "RepositoryState.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace evantor::testing {
namespace {

constexpr int kSkip = 77;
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

// Runs f in a child process and returns its exit code.
int inChild(const std::function<int()>& f)
{
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0)
        _exit(f());
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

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
        const uid_t uid = geteuid();
        const gid_t gid = getegid();
        if (unshare(uid == 0 ? CLONE_NEWNS : CLONE_NEWNS | CLONE_NEWUSER) != 0)
            return kSkip;
        if (uid != 0) {
            auto put = [](const char* file, const std::string& text) {
                const int fd = open(file, O_WRONLY);
                const bool ok = fd >= 0 && write(fd, text.data(), text.size()) == ssize_t(text.size());
                if (fd >= 0)
                    close(fd);
                return ok;
            };
            put("/proc/self/setgroups", "deny");
            if (!put("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1")
                || !put("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
                return kSkip;
        }
        if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
            || ::mount("tmpfs", mountPath.constData(), "tmpfs", 0, "size=256k") != 0)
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

// Every system call of a save that can fail is failed in turn, then killed
// in turn, on both ways of saving: after each run the file holds the old
// bytes or the new ones, the new ones only when the save said it succeeded,
// and an error leaves nothing beside it. Written in place, a kill while the
// new bytes go in may leave the file half new: then the backup beside it
// holds the old bytes whole.
class StoreTextSystemCallFault : public StoreTextFault, public ::testing::WithParamInterface<SaveMethod> {};

TEST_P(StoreTextSystemCallFault, AnyFailedOrKilledSystemCallLeavesOldOrNewBytes)
{
    const QString strace = QStandardPaths::findExecutable(QStringLiteral("strace"));
    if (strace.isEmpty())
        GTEST_SKIP() << "strace is not installed";
    const bool inPlace = GetParam() == SaveMethod::InPlace;
    if (inPlace) {
        // A second name makes the save write in place.
        ASSERT_EQ(::link(QFile::encodeName(target).constData(), QFile::encodeName(dir.path(QStringLiteral("second.dro"))).constData()), 0);
        before = dir.entries();
    }
    const QString source = dir.path(QStringLiteral("source.txt"));
    const std::string fresh = buffer.Text();
    const QString trace = dir.path(QStringLiteral("trace.log"));
    const QStringList calls = {
        QStringLiteral("openat"),   QStringLiteral("write"),     QStringLiteral("pwrite64"),
        QStringLiteral("pread64"),  QStringLiteral("fallocate"), QStringLiteral("ftruncate"),
        QStringLiteral("fsync"),    QStringLiteral("fchmod"),    QStringLiteral("fchown"),
        QStringLiteral("flistxattr"), QStringLiteral("listxattr"), QStringLiteral("getxattr"),
        QStringLiteral("fsetxattr"), QStringLiteral("fremovexattr"),
        QStringLiteral("rename"),   QStringLiteral("renameat2"), QStringLiteral("unlink"),
        QStringLiteral("close")};
    int injected = 0;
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
                QProcess probe;
                // LeakSanitizer cannot run under a tracer; leaks are the other tests' business.
                QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
                env.insert(QStringLiteral("ASAN_OPTIONS"),
                           env.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":detect_leaks=0"));
                probe.setProcessEnvironment(env);
                probe.start(strace, {QStringLiteral("-f"), QStringLiteral("-qq"), QStringLiteral("-o"), trace,
                                     QStringLiteral("-e"), QStringLiteral("trace=") + call, QStringLiteral("-e"),
                                     QStringLiteral("inject=%1:%2:when=%3").arg(call, fault).arg(n),
                                     QStringLiteral(STORE_TEXT_PROBE), source, target});
                ASSERT_TRUE(probe.waitForFinished(60000));
                const std::string log = TempDir::read(trace);
                const bool hit = log.find("INJECTED") != std::string::npos
                    || log.find("+++ killed by SIGKILL") != std::string::npos;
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
                    EXPECT_TRUE(TempDir::read(dir.path(left[0])) == kOld) << "the backup is not the old text";
                } else {
                    EXPECT_TRUE(now == kOld || (kill && now == fresh)) << "file holds " << now.size() << " bytes";
                }
                if (probe.exitStatus() == QProcess::NormalExit) {
                    // Only a backup whose removal failed after a save may stay.
                    const bool litter = saved && call == QStringLiteral("unlink") && left.size() == 1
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
            }
        }
    }
    EXPECT_GT(injected, 10);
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

// After a save in place was killed with the file half new, the next Open
// names the backup: No opens the file as it is and keeps both, Yes puts the
// old bytes back through a save and the backup goes. The backup stands
// beside a file of two names, or in the temporary folder for a file whose
// folder takes no new file (immutable here, as root may write any other).
enum class BackupPlace { BesideTheFile, TemporaryFolder };

class KilledSaveInPlace : public ::testing::TestWithParam<BackupPlace> {};

// Lifts the immutable flag again, whatever the test did meanwhile.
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
    QString folder;
    bool set = false;
};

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

TEST_P(KilledSaveInPlace, TheNextOpenOffersTheOldBytesBack)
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
    // length, it holds the new bytes and then old ones.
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

    QString backup;
    std::string spliced;
    const QString trace = dir.path(QStringLiteral("trace.log"));
    for (const QString& call : {QStringLiteral("pwrite64"), QStringLiteral("ftruncate")}) {
        for (int n = 1; backup.isEmpty() && n < 50; ++n) {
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
            if (now != old && now != fresh) {
                ASSERT_EQ(leftovers().size(), 1);
                backup = leftovers().constFirst();
                spliced = now;
            }
        }
    }
    ASSERT_FALSE(backup.isEmpty()) << "no kill left the file half new";
    ASSERT_TRUE(backup.contains(QStringLiteral("templates.dro.evantor-backup-"))) << backup.toStdString();
    ASSERT_TRUE(TempDir::read(backup) == old) << "the backup is not the old text";

    const TemporaryFolder temporary(scratch);
    ByteRowStorage textStorage, messageStorage;
    LineBuffer text(textStorage), messages(messageStorage);
    RecordingHost host;
    RepositoryState state(text, messages, host);
    host.answers = {Answer::No};
    state.Open(target);
    ASSERT_EQ(host.confirmations.size(), 1);
    EXPECT_TRUE(
        host.confirmations[0].startsWith(QStringLiteral("The backup %1 was left by a save of %2 ").arg(backup, target)))
        << host.confirmations[0].toStdString();
    EXPECT_TRUE(text.Text() == spliced);
    EXPECT_TRUE(TempDir::read(target) == spliced);
    EXPECT_TRUE(TempDir::read(backup) == old);

    host.answers = {Answer::Yes};
    state.Open(target);
    EXPECT_EQ(host.confirmations.size(), 2);
    EXPECT_TRUE(TempDir::read(target) == old) << "the old bytes are not back";
    EXPECT_TRUE(text.Text() == old);
    if (!inTemporary) {
        EXPECT_TRUE(TempDir::read(second) == old) << "the other name lost its file";
    }
    EXPECT_EQ(leftovers(), QStringList());
}

INSTANTIATE_TEST_SUITE_P(BothPlaces, KilledSaveInPlace,
                         ::testing::Values(BackupPlace::BesideTheFile, BackupPlace::TemporaryFolder),
                         [](const ::testing::TestParamInfo<BackupPlace>& info) {
                             return info.param == BackupPlace::BesideTheFile ? std::string("BesideTheFile")
                                                                             : std::string("InTheTemporaryFolder");
                         });

} // namespace
} // namespace evantor::testing
