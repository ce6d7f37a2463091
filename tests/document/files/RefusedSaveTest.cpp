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

#include <gtest/gtest.h>

#ifndef _WIN32
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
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

#ifndef _WIN32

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
