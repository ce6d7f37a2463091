// What Open makes of the files a save that never finished left beside the
// file: whole copies of the file go without a word, and so do backups of a
// file that holds either whole text; a backup that proves itself, of a file
// torn between the two, is offered back, newest first and once; whatever
// else stays is named in the message view; a restore writes the file it
// was found for or nothing; and nothing that might be someone else's, or
// another name of the file, is read or removed. The backup of a real killed
// save is StoreTextFaultTest's, the cases of other users, descriptor limits
// and the temporary folder BackupOfferTest's.

#include "BackupFile.h"
#include "FailureOf.h"
#include "RecordingHost.h"
#include "RepositoryUnderTest.h"
#include "TempDir.h"

#include "RepositoryState.h"
#include "text/ByteRowStorage.h"
#include "text/LineBuffer.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>
#include <utility>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace evantor::testing {
namespace {

constexpr std::string_view kNow = "[C:\\Work\\Half.pas]\r\nType=FormTemplate\r\n\r\n[Repository Pages]\r\nForms=\r\n";
constexpr std::string_view kBefore = "[C:\\Work\\Whole.pas]\r\nType=FormTemplate\r\nName=Whole\r\n\r\n"
                                     "[Repository Pages]\r\nForms=\r\nDialogs=\r\n";
constexpr std::string_view kEarlier = "[Repository Pages]\r\nForms=\r\n";

bool hardLink(const QString& existing, const QString& name)
{
#ifdef _WIN32
    return CreateHardLinkW(QDir::toNativeSeparators(name).toStdWString().c_str(),
                           QDir::toNativeSeparators(existing).toStdWString().c_str(), nullptr);
#else
    return ::link(QFile::encodeName(existing).constData(), QFile::encodeName(name).constData()) == 0;
#endif
}

void setModified(const QString& file, const QDateTime& when)
{
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
}

// Puts from in to's place by a rename, as a program that saves by renaming
// does: to becomes another file of the same name.
bool replaceByRename(const QString& from, const QString& to)
{
#ifdef _WIN32
    return MoveFileExW(QDir::toNativeSeparators(from).toStdWString().c_str(),
                       QDir::toNativeSeparators(to).toStdWString().c_str(), MOVEFILE_REPLACE_EXISTING);
#else
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
#endif
}

// Changes one byte of a file at offset from its start (or, negative, from
// its end).
void flipByte(const QString& file, qint64 offset)
{
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.seek(offset >= 0 ? offset : f.size() + offset));
    char byte = 0;
    ASSERT_TRUE(f.getChar(&byte));
    ASSERT_TRUE(f.seek(f.pos() - 1));
    ASSERT_TRUE(f.putChar(char(byte ^ 0x20)));
}

void cutShort(const QString& file, qint64 by)
{
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.resize(f.size() - by));
}

// A file held open to write, as a save that still runs holds its backup:
// on Windows for itself alone.
class HeldBySave {
public:
    explicit HeldBySave(const QString& path)
    {
#ifdef _WIN32
        handle_ = CreateFileW(QDir::toNativeSeparators(path).toStdWString().c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
#else
        descriptor_ = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC);
#endif
    }
    ~HeldBySave()
    {
#ifdef _WIN32
        if (handle_ != INVALID_HANDLE_VALUE)
            CloseHandle(handle_);
#else
        if (descriptor_ >= 0)
            ::close(descriptor_);
#endif
    }
    HeldBySave(const HeldBySave&) = delete;
    HeldBySave& operator=(const HeldBySave&) = delete;

    bool held() const
    {
#ifdef _WIN32
        return handle_ != INVALID_HANDLE_VALUE;
#else
        return descriptor_ >= 0;
#endif
    }

private:
#ifdef _WIN32
    HANDLE handle_ = INVALID_HANDLE_VALUE;
#else
    int descriptor_ = -1;
#endif
};

class SaveLeftoversTest : public ::testing::Test, protected RepositoryUnderTest {
protected:
    void SetUp() override { file = dir.write(QStringLiteral("templates.dro"), kNow); }

    QString question(const QString& backupPath, const QString& more = QString()) const
    {
        return QStringLiteral("The backup %1 was left by a save of %2 that did not finish: the file holds neither its "
                              "text from before that save nor the text the save was writing, so it is only partly "
                              "saved. The backup holds the file's whole text from before that save. Restore it? Yes "
                              "puts that text back and removes the backup; No opens the file as it is and keeps the "
                              "backup.")
                   .arg(QDir::toNativeSeparators(backupPath), QDir::toNativeSeparators(file))
               + more;
    }

    // The message view's lines naming what stays, as (backup, reason) pairs.
    std::string named(const std::vector<std::pair<QString, const char*>>& kept) const
    {
        std::string lines = "Files that saves of " + QDir::toNativeSeparators(file).toStdString()
                            + " left behind, not offered as its text:\r\n";
        for (const auto& [path, reason] : kept)
            lines += QDir::toNativeSeparators(path).toStdString() + ": " + reason + "\r\n";
        return lines;
    }

    QString backupNamed(const char* ending) const
    {
        return dir.path(QStringLiteral("templates.dro.evantor-backup-") + QLatin1String(ending));
    }

    TempDir dir;
    QString file;
    LineBuffer& text = buffer;
};

constexpr const char* kUnproven =
    "a backup that does not prove itself: it is cut short or changed, or its record does not hold";
constexpr const char* kNoRecord =
    "a backup of an earlier version of EVantor, which recorded nothing of the file it belongs to";
constexpr const char* kOlder = "an older backup of a save that did not finish; only the newest is offered";
constexpr const char* kUnfinishedRestore =
    "a backup made by a restore of another backup that did not finish: it holds the torn text that the restore was "
    "replacing";
constexpr const char* kEarlierFile = "a backup made for an earlier file of this name, which another file has replaced";

TEST_F(SaveLeftoversTest, WholeCopiesGoSilentlyAndOnlyASavesOwnFilesCount)
{
    struct Planted {
        const char* name;
        std::function<bool(const QString& path)> make;
        bool stays;
    };
    const auto holding = [this](std::string_view bytes) {
        return [this, bytes](const QString& path) { return !dir.write(QFileInfo(path).fileName(), bytes).isEmpty(); };
    };
    const std::vector<Planted> planted = {
        {"templates.dro.evantor-backup-a1B2c3", holding(kNow), false},
        {"templates.dro.evantor-new-Zz9900", holding(kNow), false},
        // The text of a save killed before its rename: the user may want it.
        {"templates.dro.evantor-new-Qq1234", holding(kBefore), true},
        // A backup still being copied when its save was killed: that save
        // had not touched the file.
        {"templates.dro.evantor-partial-Cut0ff", holding(std::string_view(kBefore).substr(0, 20)), false},
        // Not a save's names.
        {"templates.dro.evantor-backup-abc", holding(kBefore), true},
        {"templates.dro.evantor-backup-ab_c12", holding(kNow), true},
        {"templates.dro.evantor-backup-a1B2c3d", holding(kNow), true},
        {"other.dro.evantor-backup-abcdef", holding(kNow), true},
        {"templates.dro.evantor-backup-folder", [](const QString& path) { return QDir().mkdir(path); }, true},
        // Another name of the file itself is no copy of it, and a second
        // name of some other file is no save's backup.
        {"templates.dro.evantor-backup-itself", [this](const QString& path) { return hardLink(file, path); }, true},
        {"templates.dro.evantor-backup-second",
         [this](const QString& path) { return hardLink(dir.write(QStringLiteral("elsewhere.txt"), kBefore), path); },
         true},
        {"templates.dro.evantor-partial-second",
         [this](const QString& path) { return hardLink(dir.path(QStringLiteral("elsewhere.txt")), path); }, true},
#ifndef _WIN32
        {"templates.dro.evantor-backup-linkto",
         [this](const QString& path) { return QFile::link(dir.write(QStringLiteral("old.txt"), kBefore), path); },
         true},
        {"templates.dro.evantor-backup-linkme", [this](const QString& path) { return QFile::link(file, path); }, true},
#endif
    };
    for (const Planted& p : planted)
        ASSERT_TRUE(p.make(dir.path(QLatin1String(p.name)))) << p.name;
#ifndef _WIN32
    // Another user's, whatever it holds.
    if (::geteuid() == 0) {
        const std::pair<const char*, std::string_view> othersFiles[] = {
            {"templates.dro.evantor-backup-nobod1", kNow},
            {"templates.dro.evantor-backup-nobod2", kBefore},
            {"templates.dro.evantor-partial-nobod3", kBefore},
        };
        for (const auto& [name, bytes] : othersFiles) {
            const QString path = dir.write(QLatin1String(name), bytes);
            ASSERT_EQ(::chown(QFile::encodeName(path).constData(), 65534, 65534), 0);
        }
    }
#endif
    QStringList expected = dir.entries();
    for (const Planted& p : planted)
        if (!p.stays)
            expected.removeOne(QLatin1String(p.name));

    state.Open(file);
    EXPECT_EQ(host.confirmations, QStringList());
    EXPECT_EQ(dir.entries(), expected);
    EXPECT_EQ(text.Text(), kNow);
    EXPECT_EQ(TempDir::read(file), kNow);
    EXPECT_EQ(host.log, std::vector<std::string>{"opened"});
}

// One backup at a time, of each kind a save or an accident leaves: only a
// backup that proves itself, of a file torn between its two texts, is
// offered; one of a file that holds either text goes; whatever does not
// prove itself is named and kept, never offered as the file's text.
TEST(SaveLeftovers, ABackupIsOfferedOnlyWhenItProvesItselfAndTheFileIsTorn)
{
    enum class Outcome { Offered, Removed, Named, Ignored };
    struct Case {
        const char* what;
        // Makes the backup beside file, which holds kNow; may change file.
        std::function<void(const QString& backup, const QString& file)> make;
        Outcome outcome;
        const char* reason = nullptr;
    };
    const std::vector<Case> cases = {
        {"the save was writing another text: the file is torn",
         [](const QString& b, const QString& f) { ASSERT_FALSE(plantBackup(b, f, kBefore, kEarlier).isEmpty()); },
         Outcome::Offered},
        {"killed after its last write: the file holds the new text",
         [](const QString& b, const QString& f) { ASSERT_FALSE(plantBackup(b, f, kBefore, kNow).isEmpty()); },
         Outcome::Removed},
        {"killed before its first write: the file holds the old text",
         [](const QString& b, const QString& f) { ASSERT_FALSE(plantBackup(b, f, kNow, kBefore).isEmpty()); },
         Outcome::Removed},
        {"cut short",
         [](const QString& b, const QString& f) {
             ASSERT_FALSE(plantBackup(b, f, kBefore, kEarlier).isEmpty());
             cutShort(b, 10);
         },
         Outcome::Named, kUnproven},
        {"a byte of its text changed",
         [](const QString& b, const QString& f) {
             ASSERT_FALSE(plantBackup(b, f, kBefore, kEarlier).isEmpty());
             flipByte(b, -5);
         },
         Outcome::Named, kUnproven},
        {"a byte of its record changed",
         [](const QString& b, const QString& f) {
             ASSERT_FALSE(plantBackup(b, f, kBefore, kEarlier).isEmpty());
             flipByte(b, 80);
         },
         Outcome::Named, kUnproven},
        {"the file holds the old text, but the backup does not",
         [](const QString& b, const QString& f) {
             ASSERT_FALSE(plantBackup(b, f, kNow, kBefore).isEmpty());
             flipByte(b, -5);
         },
         Outcome::Named, kUnproven},
        // head -c of the file, as a kill during the copy left a backup of
        // the earlier version.
        {"an earlier version's backup, cut short",
         [](const QString& b, const QString& f) {
             ASSERT_TRUE(QFile::copy(f, b));
             cutShort(b, 12);
         },
         Outcome::Named, kNoRecord},
        {"an earlier version's backup of another text",
         [](const QString& b, const QString&) {
             QFile out(b);
             ASSERT_TRUE(out.open(QIODevice::WriteOnly));
             out.write(kBefore.data(), qint64(kBefore.size()));
         },
         Outcome::Named, kNoRecord},
        {"made for another file",
         [](const QString& b, const QString& f) {
             const QString other = QFileInfo(f).absolutePath() + QStringLiteral("/other.dro");
             QFile out(other);
             ASSERT_TRUE(out.open(QIODevice::WriteOnly));
             out.write(kNow.data(), qint64(kNow.size()));
             out.close();
             ASSERT_FALSE(plantBackup(b, other, kBefore, kEarlier).isEmpty());
         },
         Outcome::Ignored},
        {"made for the file another program has since replaced by a rename",
         [](const QString& b, const QString& f) {
             ASSERT_FALSE(plantBackup(b, f, kBefore, kEarlier).isEmpty());
             const QString fresh = f + QStringLiteral(".fresh");
             QFile out(fresh);
             ASSERT_TRUE(out.open(QIODevice::WriteOnly));
             out.write(kNow.data(), qint64(kNow.size()));
             out.close();
             // Held, so that the new file cannot take the old one's inode.
             ASSERT_TRUE(hardLink(f, f + QStringLiteral(".held")));
             ASSERT_TRUE(replaceByRename(fresh, f));
         },
         Outcome::Named, kEarlierFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        RepositoryUnderTest open;
        const QString file = dir.write(QStringLiteral("templates.dro"), kNow);
        const QString backup = dir.path(QStringLiteral("templates.dro.evantor-backup-0ne0ne"));
        c.make(backup, file);
        if (::testing::Test::HasFatalFailure())
            return;
        const std::string planted = TempDir::read(backup);
        open.host.answers = {Answer::No};
        open.state.Open(file);
        EXPECT_EQ(open.buffer.Text(), kNow);
        EXPECT_EQ(TempDir::read(file), kNow);
        EXPECT_EQ(open.host.confirmations.size(), c.outcome == Outcome::Offered ? 1 : 0);
        EXPECT_EQ(QFile::exists(backup), c.outcome != Outcome::Removed);
        if (c.outcome != Outcome::Removed) {
            EXPECT_TRUE(TempDir::read(backup) == planted) << "the backup changed";
        }
        if (c.outcome == Outcome::Named) {
            EXPECT_EQ(open.messages.Text(), "Files that saves of " + QDir::toNativeSeparators(file).toStdString()
                                                + " left behind, not offered as its text:\r\n"
                                                + QDir::toNativeSeparators(backup).toStdString() + ": " + c.reason
                                                + "\r\n");
            EXPECT_EQ(open.host.log, (std::vector<std::string>{"reportStarts", "opened"}));
        } else {
            EXPECT_EQ(open.messages.Text(), "");
            EXPECT_EQ(open.host.log, std::vector<std::string>{"opened"});
        }
    }
}

#ifndef _WIN32
// A file system gives a freed inode to the next file it makes (ext4 does
// at once), so a file that replaced the backup's file by a rename, once
// more after that one, may sit on the very inode the backup records. Made
// after the backup, it is not the file the backup was made for, whatever
// its inode.
TEST_F(SaveLeftoversTest, ABackupIsNotOfferedForALaterFileOnTheInodeItRecords)
{
    const QString backup = plantBackup(backupNamed("reused"), file, kBefore, kEarlier);
    ASSERT_FALSE(backup.isEmpty());
    struct Made {
        std::uint64_t inode = 0;
        std::int64_t at = 0; // nothing where the system does not tell
    };
    const auto made = [](const QString& path) {
        struct statx st {};
        if (::statx(AT_FDCWD, QFile::encodeName(path).constData(), 0, STATX_INO | STATX_BTIME, &st) != 0
            || !(st.stx_mask & STATX_BTIME))
            return Made{};
        return Made{st.stx_ino, std::int64_t(st.stx_btime.tv_sec) * 1000000000 + st.stx_btime.tv_nsec};
    };
    const std::uint64_t recorded = made(file).inode;
    const std::int64_t backupMade = made(backup).at;
    if (!backupMade)
        GTEST_SKIP() << "this file system does not tell when a file was made";
    // Until the inode is given again, and the system's clock, which moves
    // in ticks, has moved on since the backup was made.
    bool reused = false;
    for (int i = 0; i < 100000 && !reused; ++i) {
        ASSERT_TRUE(replaceByRename(dir.write(QStringLiteral("fresh.dro"), kNow), file));
        const Made now = made(file);
        reused = now.inode == recorded && now.at > backupMade;
    }
    if (!reused)
        GTEST_SKIP() << "this file system gave the backup's inode to no later file";

    state.Open(file);
    EXPECT_EQ(host.confirmations, QStringList());
    EXPECT_EQ(messages.Text(), named({{backup, kEarlierFile}}));
    EXPECT_EQ(text.Text(), kNow);
    EXPECT_EQ(TempDir::read(file), kNow);
    EXPECT_TRUE(QFile::exists(backup));
}
#endif

// Thousands of backups or four: one question, for the newest that proves
// itself; the rest are named, newest first, and the question says so.
TEST_F(SaveLeftoversTest, OnlyTheNewestBackupThatProvesItselfIsAskedAbout)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QString oldest = plantBackup(backupNamed("0ldest"), file, kEarlier, kBefore);
    const QString older = plantBackup(backupNamed("0lder1"), file, kEarlier, kBefore);
    const QString newest = plantBackup(backupNamed("newest"), file, kBefore, kEarlier);
    const QString broken = plantBackup(backupNamed("br0ken"), file, kEarlier, kBefore);
    const QString earlier = dir.write(QStringLiteral("templates.dro.evantor-backup-ver0ne"), kEarlier);
    ASSERT_FALSE(oldest.isEmpty() || older.isEmpty() || newest.isEmpty() || broken.isEmpty() || earlier.isEmpty());
    cutShort(broken, 1);
    setModified(oldest, now.addSecs(-4LL * 3600));
    setModified(earlier, now.addSecs(-3LL * 3600));
    setModified(older, now.addSecs(-2LL * 3600));
    setModified(newest, now.addSecs(-3600));
    setModified(broken, now.addSecs(-60));
    const QStringList planted = dir.entries();
    const std::string list = named({{broken, kUnproven}, {older, kOlder}, {earlier, kNoRecord}, {oldest, kOlder}});
    const QString more = QStringLiteral(" The message view names 4 more files that saves of it left, which are not "
                                        "offered.");

    host.answers = {Answer::No};
    state.Open(file);
    EXPECT_EQ(host.confirmations, QStringList{question(newest, more)});
    EXPECT_EQ(messages.Text(), list);
    EXPECT_EQ(text.Text(), kNow);
    EXPECT_EQ(dir.entries(), planted);

    // Yes: the newest's text is put back by a save and is what opens, and
    // that backup is gone; the rest stay, named again.
    host.confirmations.clear();
    host.answers = {Answer::Yes};
    state.Open(file);
    EXPECT_EQ(host.confirmations, QStringList{question(newest, more)});
    EXPECT_EQ(TempDir::read(file), kBefore);
    EXPECT_EQ(text.Text(), kBefore);
    EXPECT_FALSE(text.IsModified());
    EXPECT_EQ(host.pages, (std::vector<std::string>{"Forms", "Dialogs"}));
    EXPECT_FALSE(QFile::exists(newest));
    EXPECT_EQ(messages.Text(), list);
    // The restored file is the one opened: saving it asks nothing.
    text.AppendLine("Reports=");
    state.Save();
    EXPECT_EQ(host.confirmations.size(), 1);
    EXPECT_EQ(TempDir::read(file), std::string(kBefore) + "Reports=\r\n");
}

// A restore in place is a save, with a backup of the torn file: stopped
// halfway through its write (the machine going down), it leaves the file
// torn again beside two backups, its own the newer, holding only the torn
// text it was replacing. The backup it was restoring is the one offered,
// and once it is back the restore's own is never offered.
TEST_F(SaveLeftoversTest, AKilledRestoreOffersTheBackupItWasRestoringAgain)
{
    const std::string tornBefore = "[C:\\Work\\Whole.pas]\r\nType=Form";
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QString restoring = plantBackup(backupNamed("r3stor"), file, kBefore, kEarlier);
    const QString ofRestore = plantBackup(backupNamed("0frest"), file, tornBefore, kBefore);
    ASSERT_FALSE(restoring.isEmpty() || ofRestore.isEmpty());
    setModified(restoring, now.addSecs(-3600));
    setModified(ofRestore, now.addSecs(-60));

    host.answers = {Answer::Yes};
    state.Open(file);
    EXPECT_EQ(host.confirmations,
              QStringList{question(restoring, QStringLiteral(" The message view names one more file that a save of it "
                                                             "left, which is not offered."))});
    EXPECT_EQ(messages.Text(), named({{ofRestore, kUnfinishedRestore}}));
    EXPECT_EQ(TempDir::read(file), kBefore);
    EXPECT_FALSE(QFile::exists(restoring));

    host.confirmations.clear();
    state.Open(file);
    // The restore here saved by rename, so the killed one's backup names
    // the file it replaced.
    EXPECT_EQ(host.confirmations, QStringList());
    EXPECT_EQ(messages.Text(), named({{ofRestore, kEarlierFile}}));
    EXPECT_EQ(text.Text(), kBefore);
}

// Another window may be saving the file right now: what its save still
// writes is no leftover, neither to remove nor to offer.
TEST_F(SaveLeftoversTest, WhatASaveStillWritesIsLeftAlone)
{
    const QString copy = dir.write(QStringLiteral("templates.dro.evantor-backup-copy01"), kNow);
    const QString other = plantBackup(backupNamed("othr01"), file, kBefore, kEarlier);
    const QString partial = dir.write(QStringLiteral("templates.dro.evantor-partial-part01"), kBefore);
    const QStringList planted = dir.entries();
    {
        const HeldBySave copyHeld(copy), otherHeld(other), partialHeld(partial);
        ASSERT_TRUE(copyHeld.held() && otherHeld.held() && partialHeld.held());
        state.Open(file);
        EXPECT_EQ(host.confirmations, QStringList());
        EXPECT_EQ(dir.entries(), planted);
        EXPECT_EQ(text.Text(), kNow);
    }
    // Once that save is over they are leftovers like any other.
    host.answers = {Answer::No};
    state.Open(file);
    EXPECT_EQ(host.confirmations, QStringList{question(other)});
    EXPECT_FALSE(QFile::exists(copy));
    EXPECT_FALSE(QFile::exists(partial));
}

// The user said Yes, so the file as it is must not open as though restored.
TEST_F(SaveLeftoversTest, ARestoreThatFailsFailsTheOpenAndKeepsBoth)
{
    const QString kept = plantBackup(backupNamed("k33p3r"), file, kBefore, kEarlier);
    const std::string planted = TempDir::read(kept);
    // No write permission at all: no save writes the file, not even root's.
    ASSERT_TRUE(QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    const QString failure = failureOf([&] { state.Open(file); });
    EXPECT_TRUE(failure.startsWith(QStringLiteral("Cannot create file %1: ").arg(QDir::toNativeSeparators(file))))
        << failure.toStdString();
    EXPECT_EQ(host.confirmations, QStringList{question(kept)});
    EXPECT_EQ(host.log, std::vector<std::string>{"openFailed"});
    EXPECT_FALSE(state.IsLoaded());
    EXPECT_EQ(TempDir::read(file), kNow);
    EXPECT_TRUE(TempDir::read(kept) == planted);
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
}

// While the question is up another program changes what the name leads to:
// Yes writes nothing, says why, and keeps the backup for the next Open.
TEST_F(SaveLeftoversTest, ARestoreWritesOnlyTheFileTheBackupWasFoundFor)
{
    struct Case {
        const char* what;
        std::function<void(const QString& opened)> meanwhile;
        std::function<QString(const QString& opened, const QString& backup)> message;
    };
    const QString elsewhere = dir.write(QStringLiteral("elsewhere.dro"), kEarlier);
    const auto changed = [](const QString& opened, const QString& backup) {
        return QStringLiteral("Cannot create file %1: it changed after the backup %2 was found for it, so nothing "
                              "was written")
            .arg(QDir::toNativeSeparators(opened), QDir::toNativeSeparators(backup));
    };
    const std::vector<Case> cases = {
        {"written by another program",
         [](const QString& opened) {
             QFile f(opened);
             ASSERT_TRUE(f.open(QIODevice::Append));
             f.write("Reports=\r\n");
         },
         changed},
        {"replaced by a rename",
         [this](const QString&) { ASSERT_TRUE(replaceByRename(dir.write(QStringLiteral("fresh.dro"), kNow), file)); },
         changed},
#ifndef _WIN32
        {"the link pointed at another file",
         [&](const QString& opened) {
             ASSERT_TRUE(QFile::remove(opened));
             ASSERT_TRUE(QFile::link(elsewhere, opened));
         },
         [&](const QString& opened, const QString& backup) {
             return QStringLiteral("Cannot create file %1: the name now leads to another file, %2, not the one the "
                                   "backup %3 was found for, so nothing was written")
                 .arg(opened, elsewhere, backup);
         }},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(dir.write(QStringLiteral("templates.dro"), kNow).isEmpty());
        QString opened = file;
#ifndef _WIN32
        // Opened through a link, which the last case points elsewhere.
        opened = dir.path(QStringLiteral("link.dro"));
        QFile::remove(opened);
        ASSERT_TRUE(QFile::link(file, opened));
#endif
        const QString backup = plantBackup(backupNamed("wh1les"), file, kBefore, kEarlier);
        const std::string planted = TempDir::read(backup);
        const std::string beforeThere = TempDir::read(elsewhere);
        RepositoryUnderTest open;
        open.host.whileAsked = [&] { c.meanwhile(opened); };
        EXPECT_EQ(failureOf([&] { open.state.Open(opened); }), c.message(opened, backup));
        EXPECT_EQ(open.host.confirmations.size(), 1);
        EXPECT_FALSE(open.state.IsLoaded());
        EXPECT_TRUE(TempDir::read(backup) == planted);
        EXPECT_EQ(TempDir::read(elsewhere), beforeThere);
        EXPECT_NE(TempDir::read(file), kBefore);
        QFile::remove(backup);
    }
}

} // namespace
} // namespace evantor::testing
