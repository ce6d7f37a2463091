// A save that the system refuses (no rights, a read-only medium, the folder
// gone) loses nothing and leaves a way out: the host hears why, is asked for
// another file, and a file confirmed there takes the text as Save As would.
// The refusals are real ones, also for root: a file without any write bit,
// a folder removed, a file system mounted read-only in a namespace of our own.
// Names come in as Qt gives them, with forward slashes, and the host hears
// them as the system writes them.

#include "ChildProcess.h"
#include "FailureOf.h"
#include "RecordingHost.h"
#include "RepositoryUnderTest.h"
#include "SystemReason.h"
#include "TempDir.h"

#include "RepositoryError.h"
#include "RepositoryState.h"
#include "text/ByteRowStorage.h"
#include "text/LineBuffer.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#ifndef _WIN32
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace evantor::testing {
namespace {

constexpr std::string_view kOld = "[C:\\Old\\Unit]\r\nType=FormTemplate\r\n\r\n[Repository Pages]\r\nForms=\r\n";

class RefusedSave : public ::testing::Test, protected RepositoryUnderTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir(dir.root()).mkpath(QStringLiteral("Bin")));
        file = dir.write(QStringLiteral("Bin/templates.dro"), kOld);
        state.Open(file);
        buffer.AppendLine("[C:\\Work\\About.pas]");
        host.fileNames.clear();
    }

public:
    void TearDown() override { QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner); }

    void makeReadOnly() const
    {
        ASSERT_TRUE(QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    }
    void removeFolder() const { ASSERT_TRUE(QDir(dir.path(QStringLiteral("Bin"))).removeRecursively()); }

    // Nothing written anywhere, the text still changed and still the file's.
    void expectNothingSaved() const
    {
        EXPECT_TRUE(TempDir::read(file) == kOld || !QFile::exists(file));
        EXPECT_TRUE(buffer.IsModified());
        EXPECT_EQ(state.FilePath(), QDir::toNativeSeparators(file));
        EXPECT_TRUE(host.fileNames.isEmpty());
        EXPECT_EQ(std::count(host.log.begin(), host.log.end(), "saved"), 0);
    }

    TempDir dir;
    QString file;
};

// The reason in the system's words where the tests know them exactly; the
// file named as the system names files, with backslashes on Windows.
QString refusal(const QString& path, [[maybe_unused]] Reason reason)
{
#ifdef _WIN32
    return QStringLiteral("Cannot create file %1: ").arg(QDir::toNativeSeparators(path));
#else
    return QStringLiteral("Cannot create file %1: %2").arg(path, systemReason(reason));
#endif
}

struct Refusal {
    const char* name;
    void (RefusedSave::*refuse)() const;
    Reason reason;
};

class RefusedSaveOf : public RefusedSave, public ::testing::WithParamInterface<Refusal> {};

TEST_P(RefusedSaveOf, TheTextGoesToTheFileChosenInstead)
{
    (this->*GetParam().refuse)();
    const QString other = dir.path(QStringLiteral("other.dro"));
    host.otherFiles.push_back(other);
    state.Save();
    ASSERT_EQ(host.refusals.size(), 1);
    EXPECT_TRUE(host.refusals[0].startsWith(refusal(file, GetParam().reason))) << host.refusals[0].toStdString();
    EXPECT_EQ(host.otherFileRequests, QStringList{QDir::toNativeSeparators(file)});
    EXPECT_TRUE(TempDir::read(other) == buffer.Text());
    EXPECT_TRUE(TempDir::read(file) == kOld || !QFile::exists(file));
    // As after Save As: the file's path, stamp and flag; the pages stay.
    EXPECT_EQ(state.FilePath(), QDir::toNativeSeparators(other));
    EXPECT_EQ(host.fileNames, QStringList{QDir::toNativeSeparators(other)});
    EXPECT_FALSE(buffer.IsModified());
    EXPECT_EQ(host.log.back(), "saved");
    EXPECT_EQ(state.PageList(), std::vector<std::string>{"Forms"});
    // The file chosen is ours now: nobody changed it since.
    const QStringList asked = host.confirmations;
    buffer.AppendLine("Name=About");
    state.Save();
    EXPECT_TRUE(TempDir::read(other) == buffer.Text());
    EXPECT_EQ(host.confirmations, asked);
    EXPECT_EQ(host.refusals.size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Refusals, RefusedSaveOf,
                         ::testing::Values(Refusal{"NoWritePermission", &RefusedSave::makeReadOnly,
                                                   Reason::AccessDenied},
                                           Refusal{"FolderGone", &RefusedSave::removeFolder, Reason::NotFound}),
                         [](const ::testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

TEST_F(RefusedSave, DecliningTheOtherFileWritesNothing)
{
    makeReadOnly();
    state.Save(); // the host declines
    EXPECT_EQ(host.refusals.size(), 1);
    EXPECT_EQ(host.otherFileRequests, QStringList{QDir::toNativeSeparators(file)});
    expectNothingSaved();
    EXPECT_EQ(dir.entries(), QStringList{QStringLiteral("Bin")});
}

TEST_F(RefusedSave, AnotherFileRefusedTooIsOfferedAgain)
{
    removeFolder();
    const QString alsoGone = dir.path(QStringLiteral("gone/other.dro"));
    const QString good = dir.path(QStringLiteral("other.dro"));
    host.otherFiles = {alsoGone, good};
    state.Save();
    ASSERT_EQ(host.refusals.size(), 2);
    EXPECT_TRUE(host.refusals[1].startsWith(refusal(alsoGone, Reason::NotFound)));
    EXPECT_EQ(host.otherFileRequests,
              (QStringList{QDir::toNativeSeparators(file), QDir::toNativeSeparators(alsoGone)}));
    EXPECT_TRUE(TempDir::read(good) == buffer.Text());
    EXPECT_EQ(state.FilePath(), QDir::toNativeSeparators(good));
    EXPECT_EQ(host.fileNames, QStringList{QDir::toNativeSeparators(good)});
}

// A file that no answer would let the save write is refused at once: taking
// its write permission away changed it as another program's write would, and
// a question whether to replace it would only lead to the refusal.
TEST_F(RefusedSave, AFileNoAnswerCouldSaveIsRefusedWithoutAQuestion)
{
    // A change of status shows in a stamp of a coarse clock only after a tick.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    makeReadOnly();
    const QString other = dir.path(QStringLiteral("other.dro"));
    host.otherFiles.push_back(other);
    state.Save();
    EXPECT_TRUE(host.confirmations.isEmpty()) << host.confirmations.join(QStringLiteral("|")).toStdString();
    ASSERT_EQ(host.refusals.size(), 1);
    EXPECT_TRUE(host.refusals[0].startsWith(refusal(file, Reason::AccessDenied))) << host.refusals[0].toStdString();
    EXPECT_TRUE(TempDir::read(other) == buffer.Text());
    EXPECT_TRUE(TempDir::read(file) == kOld);
}

#ifndef _WIN32

// The marks of chattr change the file's status as a write would, and no
// answer lets a save pass them: the save refuses at once and says why, then
// offers another file. Root sets the marks; where the temporary folder's
// file system takes none, an ext4 image is mounted in a namespace of the
// test's own.
TEST_F(RefusedSave, AMarkedFileIsRefusedAtOnceWithTheMark)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root marks a file";
    const QString chattr = QStandardPaths::findExecutable(QStringLiteral("chattr"));
    const QString mkfs = QStandardPaths::findExecutable(QStringLiteral("mkfs.ext4"));
    if (chattr.isEmpty())
        GTEST_SKIP() << "chattr is missing (package e2fsprogs)";
    const QString marked = dir.path(QStringLiteral("marked"));
    ASSERT_TRUE(QDir().mkpath(marked));
    const auto shell = [](const QString& command) { return std::system(QFile::encodeName(command).constData()) == 0; };
    const auto mark = [&](const QString& how, const QString& path) {
        return shell(QStringLiteral("'%1' %2 '%3' 2>/dev/null").arg(chattr, how, path));
    };
    const int code = inChild([&]() -> int {
        const QString probe = dir.write(QStringLiteral("marked/probe"), "x");
        const bool marksHere = mark(QStringLiteral("+i"), probe) && mark(QStringLiteral("-i"), probe);
        QFile::remove(probe);
        if (!marksHere) {
            const QString image = dir.path(QStringLiteral("marks.img"));
            if (mkfs.isEmpty() || !ownMountNamespace()
                || !shell(QStringLiteral("truncate -s 8M '%1' && '%2' -q -F '%1' && mount -o loop '%1' '%3'")
                              .arg(image, mkfs, marked)))
                return kSkip;
        }
        const struct {
            const char* mark;
            const char* reason;
        } cases[] = {
            {"a", "it is marked append-only (chattr +a), so its text may only grow; root may lift the mark with "
                  "chattr -a"},
            {"i", "it is marked immutable (chattr +i), so nothing may change it; root may lift the mark with "
                  "chattr -i"},
        };
        int failure = 10;
        for (const auto& c : cases) {
            const QString target = dir.write(QStringLiteral("marked/templates.dro"), kOld);
            const QString other = dir.path(QStringLiteral("marked/other.dro"));
            QFile::remove(other);
            RepositoryUnderTest marking;
            marking.state.Open(target);
            marking.buffer.AppendLine("[C:\\Work\\About.pas]");
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            if (!mark(QLatin1Char('+') + QLatin1String(c.mark), target))
                return kSkip;
            marking.host.otherFiles.push_back(other);
            marking.state.Save();
            mark(QLatin1Char('-') + QLatin1String(c.mark), target);
            if (!marking.host.confirmations.isEmpty())
                return failure + 1;
            if (marking.host.refusals
                != QStringList{QStringLiteral("Cannot create file %1: %2").arg(target, QLatin1String(c.reason))})
                return failure + 2;
            if (TempDir::read(target) != kOld || TempDir::read(other) != marking.buffer.Text())
                return failure + 3;
            failure += 10;
        }
        return 0;
    });
    if (code == kSkip)
        GTEST_SKIP() << "neither the temporary folder nor a mounted image here takes the marks";
    EXPECT_EQ(code, 0);
}

// A file that no name leads to any more, opened through a descriptor that
// still holds it (/proc/self/fd/N, as "evantor /proc/self/fd/3 3<f" after f
// was removed): the link's text names "f (deleted)", where a save would make
// a new file. It is refused, saying so, and another file is offered; a file
// that still has its name is saved into through the same link.
TEST_F(RefusedSave, ADeletedFileOpenedThroughItsDescriptorIsRefusedAndAnotherOffered)
{
    for (const bool deleted : {false, true}) {
        SCOPED_TRACE(deleted ? "deleted" : "still named");
        const QString gone = dir.write(QStringLiteral("gone.dro"), kOld);
        const int held = ::open(QFile::encodeName(gone).constData(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(held, 0);
        if (deleted) {
            ASSERT_EQ(::unlink(QFile::encodeName(gone).constData()), 0);
        }
        const QString name = QStringLiteral("/proc/self/fd/%1").arg(held);
        const QString other = dir.path(QStringLiteral("other.dro"));
        host.refusals.clear();
        host.otherFiles = {other};
        state.Open(name);
        EXPECT_TRUE(buffer.Text() == kOld);
        buffer.AppendLine("[C:\\Work\\About.pas]");
        state.Save();
        ::close(held);
        EXPECT_TRUE(host.confirmations.isEmpty());
        if (deleted) {
            EXPECT_EQ(host.refusals, QStringList{QStringLiteral("Cannot create file %1: it leads to a file that has "
                                                                "been deleted, so the text would be saved under no "
                                                                "name; save it to another file")
                                                     .arg(name)});
            EXPECT_TRUE(TempDir::read(other) == buffer.Text());
            EXPECT_EQ(state.FilePath(), other);
            EXPECT_EQ(dir.entries(), (QStringList{QStringLiteral("Bin"), QStringLiteral("other.dro")}));
        } else {
            EXPECT_TRUE(host.refusals.isEmpty());
            EXPECT_TRUE(TempDir::read(gone) == buffer.Text());
            EXPECT_EQ(state.FilePath(), name);
        }
    }
}

// A file that a save makes where there was none gets what any program's new
// file gets there, as every editor gives it: mode 0666 less the umask, or
// the rules of the folder's default ACL. Each is compared with a file that
// open(O_CREAT, 0666) made beside it under the same umask.
TEST_F(RefusedSave, AFileMadeNewGetsWhatAnyNewFileGets)
{
    const QString setfacl = QStandardPaths::findExecutable(QStringLiteral("setfacl"));
    const QString getfacl = QStandardPaths::findExecutable(QStringLiteral("getfacl"));
    const auto rules = [&](const QString& path) {
        if (getfacl.isEmpty())
            return QString();
        QProcess acl;
        acl.start(getfacl, {QStringLiteral("--omit-header"), QStringLiteral("--absolute-names"), path});
        acl.waitForFinished(30000);
        return QString::fromLocal8Bit(acl.readAllStandardOutput());
    };
    const struct {
        const char* name;
        mode_t umask;
        mode_t mode;
        bool defaultAcl;
    } cases[] = {
        {"umask 022", 022, 0644, false}, {"umask 077", 077, 0600, false},          {"umask 002", 002, 0664, false},
        {"umask 000", 0, 0666, false},   {"a folder's default ACL", 077, 0, true},
    };
    makeReadOnly();
    int made = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = dir.path(QStringLiteral("new-%1").arg(made++));
        ASSERT_TRUE(QDir().mkpath(folder));
        if (c.defaultAcl
            && (setfacl.isEmpty() || getfacl.isEmpty()
                || QProcess::execute(setfacl, {QStringLiteral("-d"), QStringLiteral("-m"),
                                               QStringLiteral("u:nobody:rw,g::r,o::r"), folder})
                       != 0)) {
            std::puts("setfacl is missing, or the file system holds no ACL: case left out");
            continue;
        }
        const QString saved = folder + QStringLiteral("/saved.dro");
        const QString any = folder + QStringLiteral("/any.dro");
        const int code = inChild([&] {
            ::umask(c.umask);
            host.otherFiles.push_back(saved);
            state.Save();
            const int other = ::open(QFile::encodeName(any).constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (other < 0)
                return 2;
            ::close(other);
            return TempDir::read(saved) == buffer.Text() ? 0 : 1;
        });
        ASSERT_EQ(code, 0);
        struct stat ours {};
        struct stat theirs {};
        ASSERT_EQ(::stat(QFile::encodeName(saved).constData(), &ours), 0);
        ASSERT_EQ(::stat(QFile::encodeName(any).constData(), &theirs), 0);
        EXPECT_EQ(ours.st_mode & 07777, theirs.st_mode & 07777);
        if (!c.defaultAcl) {
            EXPECT_EQ(ours.st_mode & 07777, c.mode);
        }
        EXPECT_EQ(rules(saved).replace(QStringLiteral("saved.dro"), QStringLiteral("any.dro")), rules(any));
    }
}

TEST_F(RefusedSave, AReadOnlyMediumOffersAnotherFile)
{
    const QString mount = dir.path(QStringLiteral("Bin"));
    const QString other = dir.path(QStringLiteral("other.dro"));
    const int code = inChild([&]() -> int {
        const QByteArray at = QFile::encodeName(mount);
        if (!ownMountNamespace() || ::mount("tmpfs", at.constData(), "tmpfs", 0, "size=256k") != 0)
            return kSkip;
        if (dir.write(QStringLiteral("Bin/templates.dro"), kOld).isEmpty())
            return 10;
        state.Open(file);
        buffer.AppendLine("[C:\\Work\\About.pas]");
        if (::mount(nullptr, at.constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0)
            return kSkip;
        host.otherFiles.push_back(other);
        state.Save();
        if (host.refusals
            != QStringList{
                QStringLiteral("Cannot create file %1: %2").arg(file, QString::fromLocal8Bit(std::strerror(EROFS)))})
            return 11;
        if (TempDir::read(other) != buffer.Text() || TempDir::read(file) != kOld)
            return 12;
        return state.FilePath() == other && !buffer.IsModified() ? 0 : 13;
    });
    if (code == kSkip)
        GTEST_SKIP() << "no mount namespace here";
    EXPECT_EQ(code, 0);
}

// A save that fails while writing is no refusal: its error ends the save,
// and nothing asks for another file.
TEST_F(RefusedSave, AFailedWriteOffersNothing)
{
    const int code = inChild([&] {
        std::signal(SIGXFSZ, SIG_IGN);
        buffer.AppendLine(std::string(1 << 20, 'x'));
        const rlimit limit{1 << 16, 1 << 16};
        setrlimit(RLIMIT_FSIZE, &limit);
        host.otherFiles.push_back(dir.path(QStringLiteral("other.dro")));
        const QString failure = failureOf([&] { state.Save(); });
        if (failure != QStringLiteral("Stream write error: ") + QString::fromLocal8Bit(std::strerror(EFBIG)))
            return 1;
        return host.refusals.isEmpty() && host.otherFileRequests.isEmpty() && buffer.IsModified() ? 0 : 2;
    });
    EXPECT_EQ(code, 0);
    expectNothingSaved();
}
#endif

} // namespace
} // namespace evantor::testing
