// A save keeps everything the file had besides its bytes: its other names,
// its owner and group, its mode, every extended attribute and its ACL, and it
// never widens who may read or write it. What the save kept is read back with
// the system's own tools (stat, getfacl, getfattr); the cases of a user who
// is not root run the store probe under setpriv as the user "nobody".

#include "FailureOf.h"
#include "TempDir.h"

#include "RepositoryError.h"
#include "files/AtomicFileWriter.h"
#include "text/ByteRowStorage.h"
#include "text/LineBuffer.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <utility>

namespace evantor::testing {
namespace {

constexpr int kProbeStored = 42;
constexpr uid_t kNobody = 65534;
constexpr std::string_view kOld = "[Repository Pages]\r\nForms=\r\n";
constexpr std::string_view kNew = "[C:\\Work\\About.pas]\r\nType=FormTemplate\r\n\r\n[Repository Pages]\r\nForms=\r\n";

struct ProcessResult {
    int code = -1;
    QString out;
    QString err;
};

ProcessResult run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    ProcessResult result;
    if (!process.waitForFinished(60000))
        return result;
    result.code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    result.err = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
    return result;
}

QString tool(const char* name)
{
    return QStandardPaths::findExecutable(QString::fromLatin1(name));
}

// Everything getfacl and getfattr can say of a file, as they say it.
QString accessRules(const QString& file)
{
    const ProcessResult acl = run(tool("getfacl"), {QStringLiteral("-p"), QStringLiteral("--absolute-names"), file});
    const ProcessResult attributes =
        run(tool("getfattr"), {QStringLiteral("--absolute-names"), QStringLiteral("-d"), QStringLiteral("-m"),
                               QStringLiteral("-"), QStringLiteral("-e"), QStringLiteral("hex"), file});
    return acl.out + QStringLiteral("----\n") + attributes.out;
}

struct stat statOf(const QString& file)
{
    struct stat st {};
    ::stat(QFile::encodeName(file).constData(), &st);
    return st;
}

QString reason(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

class SaveKeepsIdentity : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Others must reach the folder for the runs as another user.
        ASSERT_EQ(::chmod(QFile::encodeName(dir.root()).constData(), 0755), 0);
        source = dir.write(QStringLiteral("source.txt"), kNew);
        ASSERT_EQ(::chmod(QFile::encodeName(source).constData(), 0644), 0);
        ASSERT_TRUE(QDir().mkpath(dir.path(QStringLiteral("box"))));
        folder = dir.path(QStringLiteral("box"));
        target = folder + QStringLiteral("/templates.dro");
        ASSERT_FALSE(dir.write(QStringLiteral("box/templates.dro"), kOld).isEmpty());
        buffer.LoadText(source);
    }

    static bool haveAclTools()
    {
        return !tool("getfacl").isEmpty() && !tool("setfacl").isEmpty() && !tool("setfattr").isEmpty();
    }

    bool attributesWork() const
    {
        return ::setxattr(QFile::encodeName(target).constData(), "user.evantor-probe", "1", 1, 0) == 0
               && ::removexattr(QFile::encodeName(target).constData(), "user.evantor-probe") == 0;
    }

    QStringList folderEntries() const
    {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

    void chown(const QString& file, uid_t uid, gid_t gid) const
    {
        ASSERT_EQ(::chown(QFile::encodeName(file).constData(), uid, gid), 0) << std::strerror(errno);
    }
    void chmod(const QString& file, mode_t mode) const
    {
        ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), mode), 0) << std::strerror(errno);
    }

    TempDir dir;
    QString source;
    QString folder;
    QString target;
    ByteRowStorage storage;
    LineBuffer buffer{storage};
};

TEST_F(SaveKeepsIdentity, EveryNameOfAHardLinkedFileSeesTheNewBytes)
{
    const QString other = folder + QStringLiteral("/other-name.dro");
    ASSERT_EQ(::link(QFile::encodeName(target).constData(), QFile::encodeName(other).constData()), 0);
    const ino_t inode = statOf(target).st_ino;
    {
        AtomicFileWriter writer(target, [] { return TextDigest::of(kNew); });
        EXPECT_EQ(writer.method(), SaveMethod::InPlace);
    } // abandoned: nothing written, nothing left
    EXPECT_EQ(TempDir::read(target), kOld);
    buffer.StoreText(target);
    EXPECT_EQ(TempDir::read(target), kNew);
    EXPECT_EQ(TempDir::read(other), kNew);
    EXPECT_EQ(statOf(target).st_ino, inode);
    EXPECT_EQ(statOf(target).st_nlink, 2u);
    EXPECT_EQ(folderEntries(), (QStringList{QStringLiteral("other-name.dro"), QStringLiteral("templates.dro")}));
}

// Attributes and ACL, on both ways of saving, and with a folder whose default
// ACL would give a new file rules of its own.
TEST_F(SaveKeepsIdentity, AttributesAndAclStayExactlyAndAccessIsNeverWidened)
{
    if (!haveAclTools())
        GTEST_SKIP() << "getfacl, setfacl or setfattr is missing (packages acl, attr)";
    if (!attributesWork())
        GTEST_SKIP() << "the file system here holds no extended attributes";
    struct Case {
        const char* name;
        bool hardLink;
        bool folderDefaultAcl;
        bool fileAcl;
        SaveMethod method;
    };
    const Case cases[] = {
        {"one name, rename", false, false, true, SaveMethod::Rename},
        {"hard link, in place", true, false, true, SaveMethod::InPlace},
        {"folder default ACL, file without one", false, true, false, SaveMethod::Rename},
        {"folder default ACL, file with its own", false, true, true, SaveMethod::Rename},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString other = folder + QStringLiteral("/other-name.dro");
        QFile::remove(other);
        ASSERT_EQ(run(tool("setfacl"), {QStringLiteral("-b"), QStringLiteral("-k"), folder}).code, 0);
        ASSERT_FALSE(dir.write(QStringLiteral("box/templates.dro"), kOld).isEmpty());
        ASSERT_EQ(run(tool("setfacl"), {QStringLiteral("-b"), target}).code, 0);
        chmod(target, 0640);
        if (c.fileAcl) {
            ASSERT_EQ(run(tool("setfacl"), {QStringLiteral("-m"), QStringLiteral("u:nobody:rw"), target}).code, 0);
        }
        if (c.folderDefaultAcl) {
            ASSERT_EQ(run(tool("setfacl"), {QStringLiteral("-d"), QStringLiteral("-m"),
                                            QStringLiteral("u:nobody:rwx,g::rwx,o::rwx"), folder})
                          .code,
                      0);
        }
        ASSERT_EQ(run(tool("setfattr"), {QStringLiteral("-n"), QStringLiteral("user.origin"), QStringLiteral("-v"),
                                         QStringLiteral("templates of 1998"), target})
                      .code,
                  0);
        if (::geteuid() == 0) {
            // Root sees and may give the trusted ones too, and a security
            // label (an attribute of the security namespace, as SELinux and
            // Smack keep theirs).
            ASSERT_EQ(run(tool("setfattr"), {QStringLiteral("-n"), QStringLiteral("trusted.evantor"),
                                             QStringLiteral("-v"), QStringLiteral("kept"), target})
                          .code,
                      0);
            const bool labelled = run(tool("setfattr"), {QStringLiteral("-n"), QStringLiteral("security.evantor"),
                                                         QStringLiteral("-v"), QStringLiteral("label"), target})
                                      .code
                                  == 0;
            if (labelled) {
                EXPECT_TRUE(accessRules(target).contains(QStringLiteral("security.evantor")));
            }
        }
        if (c.hardLink) {
            ASSERT_EQ(::link(QFile::encodeName(target).constData(), QFile::encodeName(other).constData()), 0);
        }
        const QString before = accessRules(target);
        // With an ACL the group bits show its mask.
        const mode_t mode = statOf(target).st_mode & 07777;
        ASSERT_TRUE(before.contains(QStringLiteral("user.origin")));
        EXPECT_EQ(before.contains(QStringLiteral("user:nobody:rw-")), c.fileAcl);
        {
            AtomicFileWriter probe(target, [] { return TextDigest::of({}); });
            EXPECT_EQ(probe.method(), c.method);
        }
        buffer.StoreText(target);
        EXPECT_EQ(TempDir::read(target), kNew);
        EXPECT_EQ(accessRules(target), before);
        EXPECT_EQ(statOf(target).st_mode & 07777, mode);
        EXPECT_TRUE(accessRules(target).contains(QStringLiteral("group::r--")));
    }
}

// What a write makes the system clear (the capabilities; set-ID bits only
// for a writer without CAP_FSETID, see the cases of nobody below) and the
// trusted attributes that only root sees, on both ways of saving.
TEST_F(SaveKeepsIdentity, CapabilitiesAndTrustedAttributesStayOnBothWays)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root gives capabilities and trusted attributes";
    if (tool("setcap").isEmpty() || tool("getcap").isEmpty() || tool("getfattr").isEmpty())
        GTEST_SKIP() << "setcap, getcap or getfattr is missing (packages libcap2-bin, attr)";
    for (const SaveMethod way : {SaveMethod::Rename, SaveMethod::InPlace}) {
        SCOPED_TRACE(way == SaveMethod::Rename ? "rename" : "in place");
        const QString other = folder + QStringLiteral("/other-name.dro");
        QFile::remove(other);
        ASSERT_FALSE(dir.write(QStringLiteral("box/templates.dro"), kOld).isEmpty());
        chmod(target, 04755);
        if (run(tool("setcap"), {QStringLiteral("cap_net_raw+ep"), target}).code != 0)
            GTEST_SKIP() << "the file system here holds no capabilities";
        ASSERT_EQ(run(tool("setfattr"), {QStringLiteral("-n"), QStringLiteral("trusted.evantor"), QStringLiteral("-v"),
                                         QStringLiteral("kept"), target})
                      .code,
                  0);
        if (way == SaveMethod::InPlace) {
            ASSERT_EQ(::link(QFile::encodeName(target).constData(), QFile::encodeName(other).constData()), 0);
        }
        {
            AtomicFileWriter probe(target, [] { return TextDigest::of(kNew); });
            EXPECT_EQ(probe.method(), way);
        }
        buffer.StoreText(target);
        EXPECT_EQ(TempDir::read(target), kNew);
        EXPECT_EQ(run(tool("getcap"), {target}).out.trimmed(), target + QStringLiteral(" cap_net_raw=ep"));
        EXPECT_EQ(run(tool("getfattr"), {QStringLiteral("--absolute-names"), QStringLiteral("--only-values"),
                                         QStringLiteral("-n"), QStringLiteral("trusted.evantor"), target})
                      .out,
                  QStringLiteral("kept"));
        EXPECT_EQ(statOf(target).st_mode & 07777, 04755u);
    }
}

// Root keeps the old text of a user's file, written in place, in a backup
// that is the user's, with no more rights than the owner had.
TEST_F(SaveKeepsIdentity, ABackupRootKeepsOfAUsersFileIsTheUsers)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root gives a file to another user";
    const QString other = folder + QStringLiteral("/other-name.dro");
    ASSERT_EQ(::link(QFile::encodeName(target).constData(), QFile::encodeName(other).constData()), 0);
    chown(target, kNobody, kNobody);
    for (const auto& [mode, backupMode] : {std::pair{0640u, 0600u}, std::pair{0460u, 0400u}}) {
        SCOPED_TRACE(mode);
        chmod(target, mode);
        AtomicFileWriter writer(target, [] { return TextDigest::of(kNew); });
        ASSERT_EQ(writer.method(), SaveMethod::InPlace);
        const QStringList backups =
            QDir(folder).entryList({QStringLiteral("templates.dro.evantor-backup-*")}, QDir::Files | QDir::Hidden);
        ASSERT_EQ(backups.size(), 1);
        const struct stat st = statOf(folder + QLatin1Char('/') + backups[0]);
        EXPECT_EQ(st.st_uid, kNobody);
        EXPECT_EQ(st.st_gid, kNobody);
        EXPECT_EQ(st.st_mode & 07777, backupMode);
    }
    EXPECT_EQ(folderEntries(), (QStringList{QStringLiteral("other-name.dro"), QStringLiteral("templates.dro")}));
}

// The cases of a user who is not root: root sets them up, the probe saves
// as the user nobody. Skipped where root or setpriv is not at hand.
class SaveKeepsIdentityAsNobody : public SaveKeepsIdentity {
protected:
    void SetUp() override
    {
        SaveKeepsIdentity::SetUp();
        if (HasFatalFailure())
            return;
        if (::geteuid() != 0)
            GTEST_SKIP() << "the cases of another user need root to set them up";
        if (tool("setpriv").isEmpty())
            GTEST_SKIP() << "setpriv is not installed";
        if (run(tool("setpriv"), {QStringLiteral("--reuid=%1").arg(kNobody), QStringLiteral("--regid=%1").arg(kNobody),
                                  QStringLiteral("--clear-groups"), QStringLiteral("true")})
                .code
            != 0)
            GTEST_SKIP() << "setpriv cannot change the user here";
        // The build tree may lie in a folder only its owner can enter (a
        // checkout under mktemp -d): nobody runs a copy beside the files.
        probe = dir.path(QStringLiteral("store_text_probe"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(STORE_TEXT_PROBE), probe));
        chmod(probe, 0755);
    }

    // The probe saves source over target as the user nobody.
    ProcessResult storeAsNobody(const QStringList& environment = {}) const
    {
        QStringList arguments{QStringLiteral("--reuid=%1").arg(kNobody), QStringLiteral("--regid=%1").arg(kNobody),
                              QStringLiteral("--clear-groups"), QStringLiteral("env")};
        arguments << environment << probe << source << target;
        return run(tool("setpriv"), arguments);
    }

    QString probe;
};

TEST_F(SaveKeepsIdentityAsNobody, AnotherUsersFileInAFolderTheUserMayWriteKeepsItsOwner)
{
    chown(folder, kNobody, kNobody);
    chown(target, 0, 0);
    chmod(target, 0666);
    const ProcessResult saved = storeAsNobody();
    ASSERT_EQ(saved.code, kProbeStored) << saved.err.toStdString();
    EXPECT_EQ(TempDir::read(target), kNew);
    const struct stat st = statOf(target);
    EXPECT_EQ(st.st_uid, 0u);
    EXPECT_EQ(st.st_gid, 0u);
    EXPECT_EQ(st.st_mode & 07777, 0666u);
    EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("templates.dro")});
}

TEST_F(SaveKeepsIdentityAsNobody, AWritableFileInAReadOnlyFolderIsSavedInPlace)
{
    chown(folder, 0, 0);
    chmod(folder, 0755);
    chown(target, kNobody, kNobody);
    chmod(target, 0640);
    // The backup goes to the temporary folder, and goes again.
    const QString scratch = dir.path(QStringLiteral("scratch"));
    ASSERT_TRUE(QDir().mkpath(scratch));
    chown(scratch, kNobody, kNobody);
    const ProcessResult saved = storeAsNobody({QStringLiteral("TMPDIR=") + scratch});
    ASSERT_EQ(saved.code, kProbeStored) << saved.err.toStdString();
    EXPECT_EQ(TempDir::read(target), kNew);
    EXPECT_EQ(statOf(target).st_uid, kNobody);
    EXPECT_EQ(statOf(target).st_mode & 07777, 0640u);
    EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("templates.dro")});
    EXPECT_TRUE(QDir(scratch).isEmpty());

    // A new file cannot be made there: refused, with the system's reason.
    const QString fresh = folder + QStringLiteral("/new.dro");
    const ProcessResult refused =
        run(tool("setpriv"), {QStringLiteral("--reuid=%1").arg(kNobody), QStringLiteral("--regid=%1").arg(kNobody),
                              QStringLiteral("--clear-groups"), probe, source, fresh});
    EXPECT_EQ(refused.code, 1);
    EXPECT_EQ(refused.err, QStringLiteral("Cannot create file %1: %2").arg(fresh, reason(EACCES)));
}

TEST_F(SaveKeepsIdentityAsNobody, AccessGivenByTheAclAloneStaysAsNarrowAsItWas)
{
    if (!haveAclTools())
        GTEST_SKIP() << "getfacl, setfacl or setfattr is missing (packages acl, attr)";
    if (!attributesWork())
        GTEST_SKIP() << "the file system here holds no extended attributes";
    chown(folder, kNobody, kNobody);
    chown(target, 0, 0);
    chmod(target, 0640);
    ASSERT_EQ(run(tool("setfacl"), {QStringLiteral("-m"), QStringLiteral("u:nobody:rw"), target}).code, 0);
    const QString before = accessRules(target);
    ASSERT_TRUE(before.contains(QStringLiteral("group::r--")));
    const ProcessResult saved = storeAsNobody();
    ASSERT_EQ(saved.code, kProbeStored) << saved.err.toStdString();
    EXPECT_EQ(TempDir::read(target), kNew);
    EXPECT_EQ(accessRules(target), before);
    EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("templates.dro")});
}

// The folder would let the user replace it; the file itself says no.
TEST_F(SaveKeepsIdentityAsNobody, AFileTheUserMayNotWriteIsNotReplacedThroughTheFolder)
{
    chown(folder, kNobody, kNobody);
    chown(target, 0, 0);
    chmod(target, 0644);
    const ProcessResult refused = storeAsNobody();
    EXPECT_EQ(refused.code, 1);
    EXPECT_EQ(refused.err, QStringLiteral("Cannot create file %1: %2").arg(target, reason(EACCES)));
    EXPECT_EQ(TempDir::read(target), kOld);
    EXPECT_EQ(statOf(target).st_uid, 0u);
    EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("templates.dro")});
}

// The system clears the set-ID bits when a user writes a file; the save
// gives them back after its last write, on both ways.
TEST_F(SaveKeepsIdentityAsNobody, SetIdBitsStayOnBothWays)
{
    chown(folder, kNobody, kNobody);
    const QString other = folder + QStringLiteral("/other-name.dro");
    for (const mode_t mode : {04755u, 02775u}) {
        for (const bool inPlace : {false, true}) {
            SCOPED_TRACE(QStringLiteral("mode %1, %2")
                             .arg(mode, 0, 8)
                             .arg(QLatin1String(inPlace ? "in place" : "rename"))
                             .toStdString());
            QFile::remove(other);
            ASSERT_FALSE(dir.write(QStringLiteral("box/templates.dro"), kOld).isEmpty());
            chown(target, kNobody, kNobody);
            chmod(target, mode);
            if (inPlace) {
                ASSERT_EQ(::link(QFile::encodeName(target).constData(), QFile::encodeName(other).constData()), 0);
            }
            const ProcessResult saved = storeAsNobody();
            ASSERT_EQ(saved.code, kProbeStored) << saved.err.toStdString();
            EXPECT_EQ(TempDir::read(target), kNew);
            EXPECT_EQ(statOf(target).st_mode & 07777, mode);
            EXPECT_EQ(statOf(target).st_uid, kNobody);
            EXPECT_EQ(statOf(target).st_nlink, inPlace ? 2u : 1u);
        }
    }
}

// The system hides trusted.* attributes from every user but root: a user's
// save cannot see those that root set on the user's file, so a save by
// rename, whose new file gets only what the user sees, leaves them behind;
// a save in place (the file has a second name here) keeps them.
TEST_F(SaveKeepsIdentityAsNobody, TrustedAttributesRootSetGoWithAUsersSaveByRenameAndStayInPlace)
{
    if (tool("setfattr").isEmpty() || tool("getfattr").isEmpty())
        GTEST_SKIP() << "setfattr or getfattr is missing (package attr)";
    chown(folder, kNobody, kNobody);
    const QString other = folder + QStringLiteral("/other-name.dro");
    for (const bool inPlace : {false, true}) {
        SCOPED_TRACE(inPlace ? "in place" : "rename");
        QFile::remove(other);
        ASSERT_FALSE(dir.write(QStringLiteral("box/templates.dro"), kOld).isEmpty());
        chown(target, kNobody, kNobody);
        chmod(target, 0644);
        if (run(tool("setfattr"), {QStringLiteral("-n"), QStringLiteral("trusted.evantor"), QStringLiteral("-v"),
                                   QStringLiteral("root's"), target})
                .code
            != 0)
            GTEST_SKIP() << "the file system here holds no trusted attributes";
        if (inPlace) {
            ASSERT_EQ(::link(QFile::encodeName(target).constData(), QFile::encodeName(other).constData()), 0);
        }
        const ProcessResult saved = storeAsNobody();
        ASSERT_EQ(saved.code, kProbeStored) << saved.err.toStdString();
        EXPECT_EQ(TempDir::read(target), kNew);
        const ProcessResult trusted =
            run(tool("getfattr"), {QStringLiteral("--absolute-names"), QStringLiteral("--only-values"),
                                   QStringLiteral("-n"), QStringLiteral("trusted.evantor"), target});
        if (inPlace) {
            EXPECT_EQ(trusted.out, QStringLiteral("root's"));
        } else {
            EXPECT_NE(trusted.code, 0) << "the attribute stayed: " << trusted.out.toStdString();
        }
        EXPECT_EQ(statOf(target).st_uid, kNobody);
        EXPECT_EQ(statOf(target).st_mode & 07777, 0644u);
    }
}

// What a write would clear and this user could not give back: not written.
TEST_F(SaveKeepsIdentityAsNobody, WhatAWriteWouldClearAndTheUserCannotGiveBackIsNotWritten)
{
    chown(folder, kNobody, kNobody);
    struct Case {
        const char* what;
        uid_t owner;
        mode_t mode;
        bool capabilities;
        const char* reason;
    } const cases[] = {
        {"root's set-user-ID file that everyone may write", 0, 04777, false,
         "writing it would clear its set-user-ID bit, which only its owner may set again"},
        {"the user's own file with capabilities", kNobody, 0755, true,
         "writing it would remove its file capabilities (security.capability), which only root may give again"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(dir.write(QStringLiteral("box/templates.dro"), kOld).isEmpty());
        chown(target, c.owner, c.owner);
        chmod(target, c.mode);
        if (c.capabilities
            && (tool("setcap").isEmpty()
                || run(tool("setcap"), {QStringLiteral("cap_net_raw+ep"), target}).code != 0)) {
            std::puts("setcap is missing, or the file system holds no capabilities: case left out");
            continue;
        }
        const QString before = accessRules(target);
        const ProcessResult refused = storeAsNobody();
        EXPECT_EQ(refused.code, 1);
        EXPECT_EQ(refused.err, QStringLiteral("Cannot create file %1: %2").arg(target, QLatin1String(c.reason)));
        EXPECT_EQ(TempDir::read(target), kOld);
        EXPECT_EQ(statOf(target).st_mode & 07777, c.mode);
        EXPECT_EQ(accessRules(target), before);
        EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("templates.dro")});
    }
}

} // namespace
} // namespace evantor::testing
