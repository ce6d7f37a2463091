#pragma once

#include "text/GapVector.h"
#include "text/RowStorage.h"

#include <cstdint>
#include <string>

namespace evantor {

// Rows of bytes without an editor behind them: the text as loaded stays in
// one block, inserted rows go to a second one, and a gap vector of row
// references keeps the order. An insert therefore costs the row's own bytes,
// however long the text is; a row removed or replaced costs its reference.
class ByteRowStorage final : public RowStorage {
public:
    explicit ByteRowStorage(std::int64_t capacity = kMemoCapacity);

    std::int32_t rowCount() const override;
    std::string_view row(std::int32_t i, std::string& scratch) const override;
    void insertRow(std::int32_t i, std::string_view bytes) override;
    void appendRow(std::string_view bytes) override;
    void removeRows(std::int32_t i, std::int32_t count) override;
    bool replaceRow(std::int32_t i, std::string_view bytes) override;
    void replaceText(std::string&& text) override;
    void forEachPiece(const std::function<void(std::string_view)>& sink) const override;

    std::uint64_t revision() const override { return revision_; }
    bool modified() const override { return modified_; }
    void setModified(bool modified) override { modified_ = modified; }
    std::int64_t capacity() const override { return capacity_; }

private:
    // Eight bytes a row keep the table at a third of a typical text.
    struct RowRef {
        std::uint32_t offset;
        std::uint32_t length; // top bit set: the row is in added_, else in loaded_
    };
    static constexpr std::uint32_t kAdded = std::uint32_t(1) << 31;

    RowRef add(std::string_view bytes);
    void compact();

    std::string loaded_;
    std::string added_;
    GapVector<RowRef> rows_;
    std::int64_t capacity_;
    bool modified_ = false;
    std::uint64_t revision_ = 0;
};

} // namespace evantor
