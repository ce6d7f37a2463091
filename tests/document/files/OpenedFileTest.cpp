// What Open reads is a regular file, and the file it read is the one a save
// later compares with: another program that saves the file while Open reads
// it is never overwritten without the question, and a pipe, a device or a
// socket given as the file is named for what it is. The other program is a
// real one on a thread of its own, told by inotify the moment the file's
// first bytes were read.

#include "ChildProcess.h"
#include "FailureOf.h"
#include "RepositoryUnderTest.h"
#include "TempDir.h"

#include "RepositoryError.h"

#include <QFile>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace evantor::testing {
namespace {

constexpr std::string_view kFirstLine = "[C:\\Old\\Unit.pas]\r\n";
constexpr std::string_view kTheirFirstLine = "[C:\\New\\Unit.pas]\r\n";

QByteArray nativeName(const QString& path)
{
    return QFile::encodeName(path);
}

// Large enough that the reading goes on well after its first bytes.
std::string largeRepository(std::string_view firstLine)
{
    std::string text(firstLine);
    for (int i = 0; text.size() < (std::size_t(16) << 20); ++i)
        text += "Key" + std::to_string(i) + "=a value that fills the line a little\r\n";
    return text + "\r\n[Repository Pages]\r\nForms=\r\n";
}

// Another program that changes the file the moment its first bytes were
// read, and tells whether the reader still had it open when the change was
// done: otherwise the change came too late to show anything.
class ChangeOnFirstRead {
public:
    ChangeOnFirstRead(const QString& file, std::function<void()> change)
        : watch_(::inotify_init1(IN_CLOEXEC | IN_NONBLOCK))
    {
        // The change itself shows as a modification (in place) or as the old
        // file losing its name (a rename over it): the mark of its end.
        if (watch_ < 0
            || ::inotify_add_watch(watch_, nativeName(file).constData(),
                                   IN_ACCESS | IN_CLOSE_NOWRITE | IN_MODIFY | IN_ATTRIB)
                   < 0)
            return;
        thread_ = std::thread([this, change = std::move(change)] {
            // Open may look at the file before it reads it: only a read counts.
            if (!await({IN_ACCESS, 0}))
                return;
            change();
            inTime_ = await({IN_MODIFY | IN_ATTRIB, IN_CLOSE_NOWRITE});
        });
    }
    ~ChangeOnFirstRead()
    {
        if (thread_.joinable())
            thread_.join();
        if (watch_ >= 0)
            ::close(watch_);
    }
    ChangeOnFirstRead(const ChangeOnFirstRead&) = delete;
    ChangeOnFirstRead& operator=(const ChangeOnFirstRead&) = delete;

    // Once the reader is done: whether the change fell within its reading.
    bool changedWhileRead()
    {
        if (thread_.joinable())
            thread_.join();
        return inTime_;
    }

private:
    struct Events {
        std::uint32_t wanted;
        std::uint32_t tooLate;
    };
    // True when an event of the wanted ones comes before one of the others.
    bool await(const Events& events) const
    {
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            pollfd ready{watch_, POLLIN, 0};
            if (::poll(&ready, 1, 10000) <= 0)
                return false;
            const ssize_t got = ::read(watch_, buffer, sizeof buffer);
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->mask & events.wanted)
                    return true;
                if (event->mask & events.tooLate)
                    return false;
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
    }

    int watch_;
    std::thread thread_;
    bool inTime_ = false;
};

class OpenedFile : public ::testing::Test, protected RepositoryUnderTest {
protected:
    // Writes the file with a modification time long past, so that any write
    // shows in it whatever the clock's tick.
    QString writeOld(const std::string& text) const
    {
        QString file = dir.write(QStringLiteral("templates.dro"), text);
        const timespec times[2] = {{0, UTIME_OMIT}, {946684800, 0}};
        ::utimensat(AT_FDCWD, nativeName(file).constData(), times, 0);
        return file;
    }

    // Opens the file while the other program changes it; false where the
    // change came too late, every time.
    bool openWhileChanged(const QString& file, const std::string& old, const std::function<void()>& change)
    {
        for (int attempt = 0; attempt < 20; ++attempt) {
            if (writeOld(old).isEmpty())
                return false;
            ChangeOnFirstRead other(file, change);
            state.Open(file);
            if (other.changedWhileRead())
                return true;
        }
        return false;
    }

    TempDir dir;
};

// Another program saves by rename while Open reads: the text shown is the
// old file's, whole, and Save asks before it replaces the other program's.
TEST_F(OpenedFile, ASaveByRenameWhileOpenReadsIsNotOverwrittenWithoutTheQuestion)
{
    const std::string old = largeRepository(kFirstLine);
    const std::string theirs = "[Repository Pages]\r\nTheirs=\r\n";
    const QString file = dir.path(QStringLiteral("templates.dro"));
    const QString fresh = dir.path(QStringLiteral("theirs.tmp"));
    ASSERT_TRUE(openWhileChanged(file, old, [&] {
        QFile out(fresh);
        if (out.open(QIODevice::WriteOnly))
            out.write(theirs.data(), qint64(theirs.size()));
        out.close();
        ::rename(nativeName(fresh).constData(), nativeName(file).constData());
    })) << "the other program's save never fell within the reading";
    EXPECT_TRUE(buffer.Text() == old);
    buffer.InsertAt(0, "mine");
    host.answers = {Answer::No};
    state.Save();
    ASSERT_EQ(host.confirmations.size(), 1);
    EXPECT_TRUE(host.confirmations[0].startsWith(
        QStringLiteral("%1 has been changed by another program since it was opened or saved here.").arg(file)))
        << host.confirmations[0].toStdString();
    EXPECT_TRUE(TempDir::read(file) == theirs);
    EXPECT_TRUE(buffer.IsModified());
}

// Another program writes in place while Open reads: the file is read again,
// so the text shown is the other program's whole, never a mix, and it is the
// file's own text as far as Save can tell.
TEST_F(OpenedFile, AWriteInPlaceWhileOpenReadsIsReadAgain)
{
    const std::string old = largeRepository(kFirstLine);
    const std::string theirs = largeRepository(kTheirFirstLine);
    const QString file = dir.path(QStringLiteral("templates.dro"));
    ASSERT_TRUE(openWhileChanged(file, old, [&] {
        const int out = ::open(nativeName(file).constData(), O_WRONLY | O_CLOEXEC);
        if (out >= 0) {
            [[maybe_unused]] const ssize_t put = ::pwrite(out, kTheirFirstLine.data(), kTheirFirstLine.size(), 0);
            ::close(out);
        }
    })) << "the other program's write never fell within the reading";
    EXPECT_TRUE(TempDir::read(file) == theirs);
    EXPECT_TRUE(buffer.Text() == theirs) << "the text read is not the file's: " << buffer.LineAt(0);
    buffer.InsertAt(0, "mine");
    state.Save();
    EXPECT_TRUE(host.confirmations.isEmpty());
    EXPECT_TRUE(TempDir::read(file) == "mine\r\n" + theirs);
}

// What is no regular file is named for what it is, not in the words of a
// call that met it ("No such device"); nothing waits on a pipe.
TEST_F(OpenedFile, WhatIsNoRegularFileIsNamedForWhatItIs)
{
    const QString fifo = dir.path(QStringLiteral("pipe.dro"));
    ASSERT_EQ(::mkfifo(nativeName(fifo).constData(), 0644), 0);
    const QString socketName = dir.path(QStringLiteral("socket.dro"));
    const int listening = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", nativeName(socketName).constData());
    ASSERT_EQ(::bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    const struct {
        QString name;
        const char* reason;
    } cases[] = {
        {fifo, "it is a pipe (FIFO), not a regular file"},
        {QStringLiteral("/dev/zero"), "it is a device, not a regular file"},
        {QStringLiteral("/dev/null"), "it is a device, not a regular file"},
        {socketName, "it is a socket, not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(failureOf([&] { state.Open(c.name); }),
                  QStringLiteral("Cannot open file %1: %2").arg(c.name, QLatin1String(c.reason)));
        EXPECT_EQ(host.log.back(), "openFailed");
    }
    ::close(listening);

    // /dev/stdin of a program started at the end of a pipe.
    const int code = inChild([&] {
        int ends[2];
        if (::pipe(ends) != 0 || ::dup2(ends[0], 0) != 0)
            return kSkip;
        const QString message = failureOf([&] { state.Open(QStringLiteral("/dev/stdin")); });
        return message == QStringLiteral("Cannot open file /dev/stdin: it is a pipe (FIFO), not a regular file") ? 0
                                                                                                                 : 1;
    });
    EXPECT_EQ(code, 0);
}

} // namespace
} // namespace evantor::testing
