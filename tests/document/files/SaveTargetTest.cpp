// A save writes the file that the name leads to as the system follows it, and
// only the file that Save checked: links are followed by the kernel, not read
// as text; a folder swapped to and fro while saving, a link another user
// plants, or anything but a regular file in the file's place never receives
// the text. Every case is made of the system's real objects: links, folders
// exchanged by renameat2, a pipe, a socket, a device, a second user.

#include "FailureOf.h"
#include "RecordingHost.h"
#include "TempDir.h"

#include "RepositoryError.h"
#include "RepositoryState.h"
#include "text/ByteRowStorage.h"
#include "text/LineBuffer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

namespace evantor::testing {
namespace {

constexpr uid_t kNobody = 65534;
constexpr std::string_view kOld = "[Repository Pages]\r\nForms=\r\n";

QByteArray nativeName(const QString& path)
{
    return QFile::encodeName(path);
}

struct stat linkStatOf(const QString& path)
{
    struct stat st {};
    ::lstat(nativeName(path).constData(), &st);
    return st;
}

// A host whose user answers No to every question, and counts them.
class NoHost : public RecordingHost {
public:
    Answer confirm(const QString& text) override
    {
        RecordingHost::confirm(text);
        return Answer::No;
    }
};

class SaveTarget : public ::testing::Test {
protected:
    // Opens file in the editor's state and changes its text.
    void openAndEdit(const QString& file)
    {
        state.Open(file);
        buffer.InsertAt(0, "[C:\\Work\\About.pas]");
    }

    std::string edited() const { return "[C:\\Work\\About.pas]\r\n" + std::string(kOld); }

    TempDir dir;
    ByteRowStorage textStorage;
    ByteRowStorage messageStorage;
    LineBuffer buffer{textStorage};
    LineBuffer messages{messageStorage};
    NoHost host;
    RepositoryState state{buffer, messages, host};
};

// mkdir -p real/sub; ln -s real/sub proj; ln -s ../shared.dro real/sub/unit.dro:
// the system takes proj/unit.dro to real/shared.dro, and so must the save,
// whether the name leads there through the links or by a ".." behind the
// linked folder.
TEST_F(SaveTarget, ALinkUnderALinkedFolderIsFollowedAsTheSystemFollowsIt)
{
    ASSERT_TRUE(QDir().mkpath(dir.path(QStringLiteral("real/sub"))));
    ASSERT_TRUE(QFile::link(QStringLiteral("real/sub"), dir.path(QStringLiteral("proj"))));
    ASSERT_TRUE(QFile::link(QStringLiteral("../shared.dro"), dir.path(QStringLiteral("real/sub/unit.dro"))));
    const QString real = dir.write(QStringLiteral("real/shared.dro"), kOld);
    const QString decoy = dir.write(QStringLiteral("shared.dro"), "an unrelated file\r\n");
    for (const char* name : {"proj/unit.dro", "proj/../shared.dro"}) {
        SCOPED_TRACE(name);
        ASSERT_FALSE(dir.write(QStringLiteral("real/shared.dro"), kOld).isEmpty());
        openAndEdit(dir.path(QLatin1String(name)));
        state.Save();
        EXPECT_EQ(TempDir::read(real), edited());
        EXPECT_EQ(TempDir::read(decoy), "an unrelated file\r\n");
        EXPECT_TRUE(host.confirmations.isEmpty());
        EXPECT_TRUE(QFileInfo(dir.path(QStringLiteral("proj"))).isSymLink());
        EXPECT_TRUE(QFileInfo(dir.path(QStringLiteral("real/sub/unit.dro"))).isSymLink());
        EXPECT_EQ(
            QDir(dir.path(QStringLiteral("real"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            (QStringList{QStringLiteral("shared.dro"), QStringLiteral("sub")}));
    }
}

// What took the file's name is refused and named, with no question first,
// and stays as it is (a folder: RepositoryStateTest, on both systems).
TEST_F(SaveTarget, AnythingButARegularFileIsRefusedAndNamed)
{
    const QString file = dir.write(QStringLiteral("templates.dro"), kOld);
    const QByteArray name = nativeName(file);
    struct Case {
        const char* what;
        std::function<bool()> make;
        QString reason;
        mode_t kind;
    } const cases[] = {
        {"a named pipe", [&] { return ::mkfifo(name.constData(), 0644) == 0; },
         QStringLiteral("it is now a named pipe (FIFO), not a regular file"), S_IFIFO},
        {"a socket",
         [&] {
             const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             std::snprintf(address.sun_path, sizeof address.sun_path, "%s", name.constData());
             const bool bound = ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
             ::close(s);
             return bound;
         },
         QStringLiteral("it is now a socket, not a regular file"), S_IFSOCK},
        {"a device (root makes it)",
         [&] { return ::geteuid() == 0 && ::mknod(name.constData(), S_IFCHR | 0666, makedev(1, 3)) == 0; },
         QStringLiteral("it is now a device, not a regular file"), S_IFCHR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(dir.write(QStringLiteral("templates.dro"), kOld).isEmpty());
        openAndEdit(file);
        ASSERT_EQ(::unlink(name.constData()), 0);
        if (!c.make()) {
            ASSERT_TRUE(c.kind == S_IFCHR && ::geteuid() != 0) << "could not make " << c.what;
            continue; // only root makes a device
        }
        EXPECT_EQ(host.toldOf([&] { state.Save(); }), QStringLiteral("Cannot create file %1: %2").arg(file, c.reason));
        EXPECT_TRUE(host.confirmations.isEmpty());
        EXPECT_EQ(linkStatOf(file).st_mode & S_IFMT, c.kind);
        EXPECT_TRUE(buffer.IsModified());
        EXPECT_EQ(dir.entries(), QStringList{QStringLiteral("templates.dro")});
        ASSERT_EQ(::unlink(name.constData()), 0);
    }
}

// Another program exchanges the file's folder with another one that holds
// someone else's file of the same name, as fast as it can, while the user
// saves again and again: each save goes into the user's file, or asks (the
// user says No), or refuses; the other file never receives the text. On
// both ways of saving: a second name makes the save write in place.
TEST_F(SaveTarget, AFolderSwappedToAndFroNeverTakesTheSaveToAnotherFile)
{
    for (const bool inPlace : {false, true}) {
        SCOPED_TRACE(inPlace ? "in place" : "rename");
        TempDir scene;
        ASSERT_TRUE(QDir().mkpath(scene.path(QStringLiteral("mine"))));
        ASSERT_TRUE(QDir().mkpath(scene.path(QStringLiteral("theirs"))));
        const QString mine = scene.write(QStringLiteral("mine/templates.dro"), kOld);
        constexpr std::string_view kTheirs = "root=only\r\n";
        ASSERT_FALSE(scene.write(QStringLiteral("theirs/templates.dro"), kTheirs).isEmpty());
        if (inPlace) {
            ASSERT_EQ(::link(nativeName(mine).constData(),
                             nativeName(scene.path(QStringLiteral("mine/second.dro"))).constData()),
                      0);
        }
        struct stat theirs {};
        ASSERT_EQ(::stat(nativeName(scene.path(QStringLiteral("theirs/templates.dro"))).constData(), &theirs), 0);
        openAndEdit(mine);

        std::atomic<bool> stop{false};
        std::atomic<int> swaps{0};
        const QByteArray a = nativeName(scene.path(QStringLiteral("mine")));
        const QByteArray b = nativeName(scene.path(QStringLiteral("theirs")));
        std::thread swapper([&] {
            while (!stop)
                if (::renameat2(AT_FDCWD, a.constData(), AT_FDCWD, b.constData(), RENAME_EXCHANGE) == 0)
                    ++swaps;
        });
        host.log.clear();
        host.refusals.clear();
        int refused = 0;
        for (int i = 0; i < 1000; ++i) {
            try {
                state.Save();
            } catch (const RepositoryError&) {
                ++refused;
            }
        }
        // A refusal is told to the host, which then declines another file.
        refused += int(host.refusals.size());
        const auto saved = std::count(host.log.begin(), host.log.end(), "saved");
        stop = true;
        swapper.join();

        // Wherever the folders are now, one holds each file.
        int found = 0;
        for (const QString& folder : {QStringLiteral("mine"), QStringLiteral("theirs")}) {
            const QString file = scene.path(folder + QStringLiteral("/templates.dro"));
            struct stat st {};
            ASSERT_EQ(::stat(nativeName(file).constData(), &st), 0);
            const bool isTheirs = st.st_dev == theirs.st_dev && st.st_ino == theirs.st_ino;
            if (isTheirs) {
                EXPECT_EQ(TempDir::read(file), kTheirs) << "the other file received the text";
                EXPECT_EQ(st.st_mtim.tv_nsec, theirs.st_mtim.tv_nsec);
                ++found;
            } else {
                EXPECT_EQ(TempDir::read(file), edited());
            }
            EXPECT_EQ(QDir(scene.path(folder)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(),
                      inPlace && !isTheirs ? 2 : 1)
                << "left beside the file";
        }
        EXPECT_EQ(found, 1);
        EXPECT_GT(saved, 0);
        EXPECT_GT(swaps, 100);
        // The race was run: some saves met the other file.
        EXPECT_GT(host.confirmations.size() + refused, 0);
        std::printf("%s: %d swaps, %d saves, %d questions, %d refusals\n", inPlace ? "in place" : "rename", int(swaps),
                    int(saved), int(host.confirmations.size()), refused);
        host.confirmations.clear();
    }
}

// The cases of another user, who may write the file's folder and puts a link
// to a root-only file in the file's place while root has it open. Root sets
// them up and saves; the other user (nobody) acts through setpriv.
class SaveTargetAsNobody : public SaveTarget {
protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "the cases of another user need root to set them up";
        setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
        if (setpriv.isEmpty())
            GTEST_SKIP() << "setpriv is not installed";
        ASSERT_EQ(::chmod(nativeName(dir.root()).constData(), 0755), 0);
        secret = dir.write(QStringLiteral("secret.conf"), "password=root's own\r\n");
        ASSERT_EQ(::chmod(nativeName(secret).constData(), 0600), 0);
        shared = dir.path(QStringLiteral("shared"));
        ASSERT_TRUE(QDir().mkpath(shared));
        file = shared + QStringLiteral("/templates.dro");
    }

    // As nobody: a file of nobody's own in the shared folder, then (after
    // root opened it) a link in its place.
    void makeAsNobody(const QStringList& command) const
    {
        QProcess process;
        process.start(setpriv, QStringList{QStringLiteral("--reuid=%1").arg(kNobody),
                                           QStringLiteral("--regid=%1").arg(kNobody), QStringLiteral("--clear-groups")}
                                   + command);
        ASSERT_TRUE(process.waitForFinished(30000));
        ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    }

    void plantLink() const
    {
        makeAsNobody({QStringLiteral("ln"), QStringLiteral("-sfn"), secret, file});
        ASSERT_TRUE(QFileInfo(file).isSymLink());
        ASSERT_EQ(linkStatOf(file).st_uid, kNobody);
    }

    QString setpriv;
    QString secret;
    QString shared;
    QString file;
};

// The folder is nobody's: the link is followed as the system follows it,
// and the question says where the name leads now.
TEST_F(SaveTargetAsNobody, TheQuestionSaysWhereALinkPutInTheFilesPlaceLeads)
{
    ASSERT_EQ(::chown(nativeName(shared).constData(), kNobody, kNobody), 0);
    makeAsNobody({QStringLiteral("sh"), QStringLiteral("-c"), QStringLiteral("printf '%s' \"$1\" > \"$2\""),
                  QStringLiteral("sh"), QString::fromLatin1(kOld.data(), int(kOld.size())), file});
    openAndEdit(file);
    plantLink();
    state.Save();
    ASSERT_EQ(host.confirmations.size(), 1);
    EXPECT_EQ(host.confirmations[0],
              QStringLiteral("%1 has been changed by another program since it was opened or saved here. The name "
                             "now leads to another file, %2. Replace %2 with this text?")
                  .arg(file, secret));
    EXPECT_EQ(TempDir::read(secret), "password=root's own\r\n");
    EXPECT_TRUE(QFileInfo(file).isSymLink());
    EXPECT_TRUE(buffer.IsModified());
}

// A sticky folder that everyone may write, as /tmp: the link of another
// user is not followed at all, as the kernel's protected_symlinks would not
// follow it; root's own link there is.
TEST_F(SaveTargetAsNobody, ALinkOfAnotherUserInAFolderEveryoneMayWriteIsNotFollowed)
{
    ASSERT_EQ(::chmod(nativeName(shared).constData(), 01777), 0);
    makeAsNobody({QStringLiteral("sh"), QStringLiteral("-c"), QStringLiteral("printf '%s' \"$1\" > \"$2\""),
                  QStringLiteral("sh"), QString::fromLatin1(kOld.data(), int(kOld.size())), file});
    openAndEdit(file);
    plantLink();
    EXPECT_EQ(host.toldOf([&] { state.Save(); }),
              QStringLiteral("Cannot create file %1: it is a link that another user owns, in a folder where everyone "
                             "may create files, and such a link is not followed")
                  .arg(file));
    EXPECT_TRUE(host.confirmations.isEmpty());
    EXPECT_EQ(TempDir::read(secret), "password=root's own\r\n");
    EXPECT_TRUE(QFileInfo(file).isSymLink());

    const QString ours = shared + QStringLiteral("/ours.dro");
    ASSERT_TRUE(QFile::link(dir.write(QStringLiteral("mine.dro"), kOld), ours));
    openAndEdit(ours);
    state.Save();
    EXPECT_EQ(TempDir::read(dir.path(QStringLiteral("mine.dro"))), edited());
}

// The same rule for a link that stands for a folder on the way: root saving
// shared/evil-dir/templates.dro, where evil-dir is the other user's link to
// a folder only root may enter, writes nothing there, whether the name comes
// straight through the sticky folder or through a link of root's own that
// leads into it, and whether the file is there or would be made. Root's own
// folder link in the sticky folder is followed.
TEST_F(SaveTargetAsNobody, AFolderLinkOfAnotherUserInAFolderEveryoneMayWriteIsNotFollowed)
{
    ASSERT_EQ(::chmod(nativeName(shared).constData(), 01777), 0);
    const QString rootOnly = dir.path(QStringLiteral("root-only"));
    ASSERT_TRUE(QDir().mkpath(rootOnly));
    ASSERT_EQ(::chmod(nativeName(rootOnly).constData(), 0700), 0);
    const QString inside = dir.write(QStringLiteral("root-only/templates.dro"), kOld);
    const QString evil = shared + QStringLiteral("/evil-dir");
    makeAsNobody({QStringLiteral("ln"), QStringLiteral("-s"), rootOnly, evil});
    ASSERT_EQ(linkStatOf(evil).st_uid, kNobody);
    const QString way = dir.path(QStringLiteral("way"));
    ASSERT_TRUE(QFile::link(evil, way));

    const QString refused = QStringLiteral("Cannot create file %1: %2 on its way is a link that another user owns, "
                                           "in a folder where everyone may create files, and such a link is not "
                                           "followed");
    for (const QString& name : {evil + QStringLiteral("/templates.dro"), way + QStringLiteral("/templates.dro")}) {
        SCOPED_TRACE(name.toStdString());
        host.refusals.clear();
        host.otherFileRequests.clear();
        // Reading through the link is the system's to allow; the save is ours.
        openAndEdit(name);
        ASSERT_EQ(buffer.Text(), edited());
        const QString fresh = evil + QStringLiteral("/fresh.dro");
        const QString mine = dir.path(QStringLiteral("mine.dro"));
        host.otherFiles = {fresh, mine};
        state.Save();
        EXPECT_EQ(host.refusals, (QStringList{refused.arg(name, evil), refused.arg(fresh, evil)}));
        EXPECT_TRUE(host.confirmations.isEmpty());
        EXPECT_EQ(TempDir::read(inside), kOld);
        EXPECT_EQ(QDir(rootOnly).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("templates.dro")});
        EXPECT_EQ(TempDir::read(mine), edited());
        EXPECT_EQ(state.FilePath(), mine);
    }

    const QString ours = shared + QStringLiteral("/our-dir");
    ASSERT_TRUE(QFile::link(rootOnly, ours));
    openAndEdit(ours + QStringLiteral("/templates.dro"));
    state.Save();
    EXPECT_EQ(TempDir::read(inside), edited());
    EXPECT_TRUE(host.confirmations.isEmpty());
}

} // namespace
} // namespace evantor::testing
