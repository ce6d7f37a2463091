// What Open makes of the files a save that never finished left beside the
// file: whole copies of the file go without a word, a backup that holds
// another text is offered back, and nothing that might be someone else's,
// or another name of the file, is read or removed. The backup of a real
// killed save is StoreTextFaultTest's.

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

    QString question(const QString& backupPath) const
    {
        return QStringLiteral("The backup %1 was left by a save of %2 that may not have finished, so the file may "
                              "be only partly saved. The backup holds the file's whole text from before that save. "
                              "Restore it? Yes puts that text back and removes the backup; No opens the file as "
                              "it is and keeps the backup.")
            .arg(QDir::toNativeSeparators(backupPath), QDir::toNativeSeparators(file));
    }

    TempDir dir;
    QString file;
    LineBuffer& text = buffer;
};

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

TEST_F(SaveLeftoversTest, ABackupOfAnotherTextIsOfferedNewestFirstAndRestoredOnYes)
{
    const QString older = dir.write(QStringLiteral("templates.dro.evantor-backup-000aaa"), kEarlier);
    const QString newer = dir.write(QStringLiteral("templates.dro.evantor-backup-zzz999"), kBefore);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    setModified(older, now.addSecs(-7200));
    setModified(newer, now.addSecs(-60));
    const QStringList planted = dir.entries();

    // No, and No again: the file opens as it is, every backup stays.
    host.answers = {Answer::No, Answer::No};
    state.Open(file);
    EXPECT_EQ(host.confirmations, (QStringList{question(newer), question(older)}));
    EXPECT_EQ(text.Text(), kNow);
    EXPECT_EQ(dir.entries(), planted);
    EXPECT_EQ(TempDir::read(file), kNow);

    // Yes to the newest: its text is put back by a save and is what opens,
    // and the backup is gone; the one not asked about stays for next time.
    host.confirmations.clear();
    host.answers = {Answer::Yes};
    state.Open(file);
    EXPECT_EQ(host.confirmations, QStringList{question(newer)});
    EXPECT_EQ(TempDir::read(file), kBefore);
    EXPECT_EQ(text.Text(), kBefore);
    EXPECT_FALSE(text.IsModified());
    EXPECT_EQ(host.pages, (std::vector<std::string>{"Forms", "Dialogs"}));
    EXPECT_EQ(dir.entries(),
              (QStringList{QStringLiteral("templates.dro"), QStringLiteral("templates.dro.evantor-backup-000aaa")}));
    // The restored file is the one opened: saving it asks nothing.
    text.AppendLine("Reports=");
    state.Save();
    EXPECT_EQ(host.confirmations.size(), 1);
    EXPECT_EQ(TempDir::read(file), std::string(kBefore) + "Reports=\r\n");
}

// Another window may be saving the file right now: what its save still
// writes is no leftover, neither to remove nor to offer.
TEST_F(SaveLeftoversTest, WhatASaveStillWritesIsLeftAlone)
{
    const QString copy = dir.write(QStringLiteral("templates.dro.evantor-backup-copy01"), kNow);
    const QString other = dir.write(QStringLiteral("templates.dro.evantor-backup-othr01"), kBefore);
    const QStringList planted = dir.entries();
    {
        const HeldBySave copyHeld(copy), otherHeld(other);
        ASSERT_TRUE(copyHeld.held() && otherHeld.held());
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
}

// The user said Yes, so the file as it is must not open as though restored.
TEST_F(SaveLeftoversTest, ARestoreThatFailsFailsTheOpenAndKeepsBoth)
{
    const QString kept = dir.write(QStringLiteral("templates.dro.evantor-backup-k33p3r"), kBefore);
    // No write permission at all: no save writes the file, not even root's.
    ASSERT_TRUE(QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    const QString failure = failureOf([&] { state.Open(file); });
    EXPECT_TRUE(failure.startsWith(QStringLiteral("Cannot create file %1: ").arg(QDir::toNativeSeparators(file))))
        << failure.toStdString();
    EXPECT_EQ(host.confirmations, QStringList{question(kept)});
    EXPECT_EQ(host.log, std::vector<std::string>{"openFailed"});
    EXPECT_FALSE(state.IsLoaded());
    EXPECT_EQ(TempDir::read(file), kNow);
    EXPECT_EQ(TempDir::read(kept), kBefore);
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
}

} // namespace
} // namespace evantor::testing
