#pragma once

#include <algorithm>
#include <cstddef>
#include <type_traits>
#include <vector>

namespace evantor {

// A sequence with a movable gap: inserting at the same place over and over,
// as an entry block does, moves the elements once, not once per insert.
template <class T>
class GapVector {
    static_assert(std::is_trivially_copyable_v<T>);

public:
    std::size_t size() const noexcept { return items_.size() - gapSize(); }

    const T& operator[](std::size_t i) const noexcept { return i < gapBegin_ ? items_[i] : items_[i + gapSize()]; }

    // Takes the elements over, with room for `spare` inserts behind them;
    // reserve that room beforehand to spare a copy.
    void assign(std::vector<T>&& items, std::size_t spare)
    {
        items_ = std::move(items);
        gapBegin_ = items_.size();
        items_.resize(items_.size() + spare);
        gapEnd_ = items_.size();
    }

    void clear() noexcept
    {
        items_.clear();
        gapBegin_ = gapEnd_ = 0;
    }

    void insert(std::size_t i, const T& value)
    {
        if (gapBegin_ == gapEnd_)
            grow(i);
        else
            moveGap(i);
        items_[gapBegin_++] = value;
    }

    void pushBack(const T& value) { insert(size(), value); }

    void set(std::size_t i, const T& value) noexcept { (i < gapBegin_ ? items_[i] : items_[i + gapSize()]) = value; }

    // Elements i to i + count - 1 become part of the gap: removing rows in
    // front of the place where rows were inserted costs as little.
    void erase(std::size_t i, std::size_t count)
    {
        moveGap(i);
        gapEnd_ += count;
    }

private:
    std::size_t gapSize() const noexcept { return gapEnd_ - gapBegin_; }

    void moveGap(std::size_t i)
    {
        if (i < gapBegin_) {
            std::copy_backward(items_.begin() + std::ptrdiff_t(i), items_.begin() + std::ptrdiff_t(gapBegin_),
                               items_.begin() + std::ptrdiff_t(gapEnd_));
        } else if (i > gapBegin_) {
            std::copy(items_.begin() + std::ptrdiff_t(gapEnd_),
                      items_.begin() + std::ptrdiff_t(gapEnd_ + (i - gapBegin_)),
                      items_.begin() + std::ptrdiff_t(gapBegin_));
        }
        gapEnd_ = i + gapSize();
        gapBegin_ = i;
    }

    // A new gap of an eighth of the size, opened at i while copying, so that
    // memory stays close to the element count and growth stays amortised.
    void grow(std::size_t i)
    {
        const std::size_t count = size();
        const std::size_t gap = std::max<std::size_t>(256, count / 8);
        std::vector<T> next(count + gap);
        for (std::size_t k = 0; k < i; ++k)
            next[k] = (*this)[k];
        for (std::size_t k = i; k < count; ++k)
            next[k + gap] = (*this)[k];
        items_ = std::move(next);
        gapBegin_ = i;
        gapEnd_ = i + gap;
    }

    std::vector<T> items_;
    std::size_t gapBegin_ = 0;
    std::size_t gapEnd_ = 0;
};

} // namespace evantor
