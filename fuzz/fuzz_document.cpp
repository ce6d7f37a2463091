// Arbitrary bytes as a repository file: loaded, opened, given two entries and
// saved. The loaded text must be what the plain model makes of the bytes,
// every old row must survive in order around the two whole blocks that the
// reminders point at, and the saved file must hold exactly the text.

#include "RecordingHost.h"
#include "ReferenceText.h"

#include "EntryBlock.h"
#include "RepositoryError.h"
#include "RepositoryState.h"
#include "check/IniRow.h"
#include "text/ByteRowStorage.h"
#include "text/LineBuffer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

void check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "fuzz check failed: %s\n", what);
        std::abort();
    }
}

void writeFile(const QString& path, std::string_view bytes)
{
    QFile file(path);
    check(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "temporary file opens");
    check(file.write(bytes.data(), qint64(bytes.size())) == qint64(bytes.size()), "temporary file written");
}

std::string readFile(const QString& path)
{
    QFile file(path);
    check(file.open(QIODevice::ReadOnly), "saved file opens");
    const QByteArray all = file.readAll();
    return std::string(all.constData(), std::size_t(all.size()));
}

std::vector<std::string> rowsOf(const evantor::LineBuffer& buffer)
{
    std::vector<std::string> rows;
    for (std::int32_t i = 0; i < buffer.RowCount(); ++i)
        rows.push_back(buffer.LineAt(i));
    return rows;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace evantor;
    // On a memory file system where there is one: saving syncs to disk.
    static QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists()
                                 ? QStringLiteral("/dev/shm/evantor-fuzz-XXXXXX")
                                 : QDir::tempPath() + QStringLiteral("/evantor-fuzz-XXXXXX"));
    const QString file = dir.filePath(QStringLiteral("fuzz.dro"));
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    writeFile(file, bytes);

    ByteRowStorage textStorage, messageStorage;
    LineBuffer text(textStorage), messages(messageStorage);
    testing::RecordingHost host;
    RepositoryState state(text, messages, host);
    try {
        state.Open(file);
    } catch (const RepositoryError&) {
        check(std::memchr(data, 0, size) != nullptr, "only a NUL byte fails the load");
        check(text.Text().empty() && !state.IsLoaded(), "a failed load leaves an empty, unsaveable text");
        return 0;
    }
    testing::ReferenceText model;
    model.text = testing::normalizeBreaks(bytes);
    check(text.Text() == model.text, "loaded text matches the model");
    check(text.LineCount() == model.lineCount(), "line count matches the model");
    check(text.FindLine(IniRow::kPagesHeader) == model.findLine(std::string(IniRow::kPagesHeader)),
          "header search matches the model");

    const std::vector<std::string> before = model.rows();
    state.Add(QStringLiteral("Forms"), {QStringLiteral("/w/a.pas"), QStringLiteral("C:\\b.pas")});
    check(messages.LineCount() == 4, "two reminders a file");
    std::vector<std::string> after = rowsOf(text);
    check(after.size() == before.size() + 20, "twenty rows added");
    // Take the blocks out where the reminders say they are, last one first.
    for (int reminder : {2, 0}) {
        const std::string line = messages.LineAt(reminder);
        const long nameRow = std::strtol(line.c_str() + line.rfind(':') + 1, nullptr, 10);
        const std::size_t first = std::size_t(nameRow - EntryBlock::kNameRow);
        const EntryBlock block(reminder == 0 ? "/w/a.pas" : "C:\\b.pas", "Forms");
        check(first + EntryBlock::kRows <= after.size(), "block lies within the text");
        for (int k = 0; k < EntryBlock::kRows; ++k)
            check(after[first + std::size_t(k)] == block.rows()[std::size_t(k)], "block written whole");
        after.erase(after.begin() + std::ptrdiff_t(first), after.begin() + std::ptrdiff_t(first + EntryBlock::kRows));
    }
    check(after == before, "every old row kept, in order");

    state.Save();
    check(readFile(file) == text.Text(), "saved bytes are the text");
    return 0;
}
