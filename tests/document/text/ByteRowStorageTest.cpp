#include "LineBufferContract.h"

#include "text/ByteRowStorage.h"

namespace evantor::testing {
namespace {

struct ByteStorage {
    static std::unique_ptr<RowStorage> make(std::int64_t capacity)
    {
        return std::make_unique<ByteRowStorage>(capacity);
    }
};

INSTANTIATE_TYPED_TEST_SUITE_P(Bytes, LineBufferContract, ::testing::Types<ByteStorage>);

// Files larger than one read: breaks that straddle a read keep their meaning.
TEST(ByteRowStorage, LoadsBreaksAcrossReadBoundaries)
{
    TempDir dir;
    const std::size_t mib = std::size_t(1) << 20;
    for (const std::string tail : {"\r\nB", "\rB", "\nB", "\r"}) {
        std::string bytes(mib - 1, 'a');
        bytes += tail;
        ByteRowStorage storage;
        LineBuffer buffer(storage);
        buffer.LoadText(dir.write(QStringLiteral("big.txt"), bytes));
        EXPECT_EQ(buffer.Text(), normalizeBreaks(bytes));
    }
}

// Many inserts at the same place in a long text, as entry blocks do, and
// inserts spread over it: the order of rows must hold throughout.
TEST(ByteRowStorage, KeepsRowOrderThroughManyInserts)
{
    ByteRowStorage storage;
    LineBuffer buffer(storage);
    ReferenceText model;
    std::string text;
    for (int i = 0; i < 3000; ++i)
        text += "row" + std::to_string(i) + "\r\n";
    storage.replaceText(std::string(text));
    model.text = text;
    for (int i = 0; i < 2000; ++i) {
        const int row = (i % 7 == 0) ? (i * 37) % 3000 : 1500 + i;
        buffer.InsertAt(row, "n" + std::to_string(i));
        model.insertAt(row, "n" + std::to_string(i));
    }
    EXPECT_EQ(buffer.Text(), model.text);
}

} // namespace
} // namespace evantor::testing
