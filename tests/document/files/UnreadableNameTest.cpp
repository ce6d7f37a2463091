// A POSIX name of bytes that Qt cannot read ("x\xe9.dro") decodes to the
// name of another file ("x\xef\xbf\xbd.dro", U+FFFD): it must never be
// opened, saved or written into an entry as that file. Real files of both
// names stand side by side here.

#include "FailureOf.h"
#include "RecordingHost.h"
#include "RepositoryUnderTest.h"
#include "TempDir.h"

#include "RepositoryState.h"
#include "files/FileNameEncoding.h"
#include "text/ByteRowStorage.h"
#include "text/LineBuffer.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace evantor::testing {
namespace {

namespace names = file_name_encoding;

constexpr std::string_view kDecoy = "[Repository Pages]\r\nDecoy=\r\n";
constexpr std::string_view kReal = "[Repository Pages]\r\nReal=\r\n";

// Makes a file of a name given as bytes, in folder.
void makeFile(const QString& folder, const QByteArray& name, std::string_view bytes)
{
    // QFile cannot be handed bytes Qt cannot read: the system's own call.
    const QByteArray path = QFile::encodeName(folder) + '/' + name;
    FILE* out = std::fopen(path.constData(), "wb");
    ASSERT_NE(out, nullptr) << path.toStdString();
    std::fwrite(bytes.data(), 1, bytes.size(), out);
    std::fclose(out);
}

std::string readBytes(const QByteArray& path)
{
    std::string bytes;
    if (FILE* in = std::fopen(path.constData(), "rb")) {
        char chunk[4096];
        for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, in)) > 0;)
            bytes.append(chunk, got);
        std::fclose(in);
    }
    return bytes;
}

TEST(FileNameEncoding, KeepsEveryByteOfAnArgumentAndShowsTheUnreadableOnes)
{
    struct Case {
        QByteArray argument;
        const char* shown; // UTF-8
        bool readable;
    } const cases[] = {
        {"x\xe9.dro", "x\\xE9.dro", false},
        {"x\xef\xbf\xbd.dro", "x\xef\xbf\xbd.dro", true},
        {"\xe2\x82.dro", "\\xE2\\x82.dro", false},
        {"\xc3\xa9t\xc3\xa9\xff", "\xc3\xa9t\xc3\xa9\\xFF", false},
        // Encoded surrogates and overlong forms are no UTF-8 either.
        {"\xed\xa0\x80\xc0\xaf", "\\xED\\xA0\\x80\\xC0\\xAF", false},
        // A character beyond the 16-bit plane: a surrogate pair, kept as such.
        {"\xf0\x90\x82\x80.dro", "\xf0\x90\x82\x80.dro", true},
        {"plain.dro", "plain.dro", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argument.toStdString());
        const QString decoded = QFile::decodeName(c.argument);
        const QString name = names::argumentName(decoded, {"evantor", "--", c.argument});
        EXPECT_EQ(names::shown(name), QString::fromUtf8(c.shown));
        EXPECT_EQ(names::isReadable(name), c.readable);
        EXPECT_EQ(name == decoded, c.readable);
    }
    // An argument that no system argument decodes to stays as it is.
    EXPECT_EQ(names::argumentName(QStringLiteral("other.dro"), {"evantor", "x\xe9.dro"}), QStringLiteral("other.dro"));
}

class UnreadableName : public ::testing::Test, protected RepositoryUnderTest {
protected:
    void SetUp() override
    {
        root = QFile::encodeName(dir.root());
        makeFile(dir.root(), "x\xe9.dro", kReal);
        makeFile(dir.root(), "x\xef\xbf\xbd.dro", kDecoy);
        ASSERT_TRUE(QDir().mkpath(QFile::decodeName(root + "/d\xef\xbf\xbd")));
        ASSERT_EQ(::mkdir((root + "/d\xe9").constData(), 0755), 0);
        makeFile(dir.root(), "d\xe9/t.dro", kReal);
        makeFile(dir.root(), "d\xef\xbf\xbd/t.dro", kDecoy);
    }

    // What the next Save writes, once the text has changed.
    void typeAndSave()
    {
        text.AppendLine("Typed=");
        state.Save();
    }

    TempDir dir;
    QByteArray root;
    LineBuffer& text = buffer;
};

TEST_F(UnreadableName, IsRefusedAtOpenAndNeverTakenForTheFileItDecodesTo)
{
    const QString unreadable = QStringLiteral("its name cannot be read in this system's encoding");
    const auto twinOf = [&](const QString& name) {
        return QStringLiteral("its name cannot be told apart from that of %1, which cannot be read in this "
                              "system's encoding")
            .arg(dir.root() + QLatin1Char('/') + name);
    };
    struct Case {
        const char* how;
        QString name;
        QString failure;
    } const cases[] = {
        {"the command line's bytes",
         names::argumentName(QFile::decodeName(root + "/x\xe9.dro"), {"evantor", root + "/x\xe9.dro"}),
         QStringLiteral("Cannot open file %1/x\\xE9.dro: %2").arg(dir.root(), unreadable)},
        {"the name the dialog decoded", QFile::decodeName(root + "/x\xef\xbf\xbd.dro"),
         QStringLiteral("Cannot open file %1: %2")
             .arg(QFile::decodeName(root + "/x\xef\xbf\xbd.dro"), twinOf(QStringLiteral("x\\xE9.dro")))},
        {"a folder on the way", QFile::decodeName(root + "/d\xef\xbf\xbd/t.dro"),
         QStringLiteral("Cannot open file %1: %2")
             .arg(QFile::decodeName(root + "/d\xef\xbf\xbd/t.dro"), twinOf(QStringLiteral("d\\xE9")))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        host.log.clear();
        EXPECT_EQ(failureOf([&] { state.Open(c.name); }), c.failure);
        EXPECT_EQ(host.log, std::vector<std::string>{"openFailed"});
        EXPECT_FALSE(state.IsLoaded());
        EXPECT_EQ(text.Text(), "");
        typeAndSave();
    }
    // Nothing was written anywhere.
    EXPECT_EQ(readBytes(root + "/x\xe9.dro"), kReal);
    EXPECT_EQ(readBytes(root + "/x\xef\xbf\xbd.dro"), kDecoy);
    EXPECT_EQ(readBytes(root + "/d\xe9/t.dro"), kReal);
    EXPECT_EQ(readBytes(root + "/d\xef\xbf\xbd/t.dro"), kDecoy);

    // Without the unreadable twin the file of U+FFFD is a file like any other.
    ASSERT_EQ(::unlink((root + "/x\xe9.dro").constData()), 0);
    state.Open(QFile::decodeName(root + "/x\xef\xbf\xbd.dro"));
    EXPECT_EQ(text.Text(), kDecoy);
    typeAndSave();
    EXPECT_EQ(readBytes(root + "/x\xef\xbf\xbd.dro"), std::string(kDecoy) + "Typed=\r\n");
}

TEST_F(UnreadableName, AUnitIsSkippedAtAddAsNoEntryCanNameIt)
{
    state.Open(dir.write(QStringLiteral("templates.dro"), "[Repository Pages]\r\nForms=\r\n"));
    const QString unit = QFile::decodeName(root + "/u") + QChar(char16_t(0xDCE9)) + QStringLiteral(".pas");
    const QString readable = dir.path(QStringLiteral("About.pas"));
    state.Add(QStringLiteral("Forms"), {unit, readable});
    EXPECT_EQ(host.information,
              QStringList{QStringLiteral("%1/u\\xE9.pas is skipped: its name cannot be read in this system's encoding.")
                              .arg(dir.root())});
    EXPECT_EQ(host.handled, (QStringList{unit, readable}));
    // One block, the readable unit's.
    EXPECT_EQ(text.LineCount(), 2 + 10);
    EXPECT_GE(text.FindLine("[" + QDir::toNativeSeparators(readable).toStdString() + "]"), 0);
}

} // namespace
} // namespace evantor::testing
