#include "files/TextDigest.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace evantor {

namespace {

constexpr std::uint64_t kPrime1 = 0x9E3779B185EBCA87ULL;
constexpr std::uint64_t kPrime2 = 0xC2B2AE3D27D4EB4FULL;
constexpr std::uint64_t kPrime3 = 0x165667B19E3779F9ULL;
constexpr std::uint64_t kPrime4 = 0x85EBCA77C2B2AE63ULL;
constexpr std::uint64_t kPrime5 = 0x27D4EB2F165667C5ULL;

constexpr std::uint64_t rotateLeft(std::uint64_t value, int bits)
{
    return (value << bits) | (value >> (64 - bits));
}

// Little-endian whatever the machine, so that a backup reads the same on
// every system; one load where the machine is little-endian itself.
std::uint64_t read64(const unsigned char* p)
{
    if constexpr (std::endian::native == std::endian::little) {
        std::uint64_t value = 0;
        std::memcpy(&value, p, sizeof value);
        return value;
    } else {
        std::uint64_t value = 0;
        for (int i = 7; i >= 0; --i)
            value = (value << 8) | p[i];
        return value;
    }
}

std::uint32_t read32(const unsigned char* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

std::uint64_t round(std::uint64_t lane, std::uint64_t input)
{
    lane += input * kPrime2;
    return rotateLeft(lane, 31) * kPrime1;
}

std::uint64_t merge(std::uint64_t hash, std::uint64_t lane)
{
    hash ^= round(0, lane);
    return hash * kPrime1 + kPrime4;
}

void stripe(std::uint64_t (&lanes)[4], const unsigned char* p)
{
    for (int i = 0; i < 4; ++i)
        lanes[i] = round(lanes[i], read64(p + std::ptrdiff_t(8) * i));
}

} // namespace

TextDigest TextDigest::of(std::string_view bytes)
{
    TextDigester digester;
    digester.add(bytes);
    return digester.digest();
}

TextDigester::TextDigester() : lanes_{kPrime1 + kPrime2, kPrime2, 0, 0 - kPrime1}, pending_{} {}

void TextDigester::add(std::string_view bytes)
{
    if (bytes.empty())
        return; // an empty view may point nowhere, which memcpy may not be given
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t left = bytes.size();
    size_ += std::int64_t(left);
    if (pendingSize_ > 0) {
        const std::size_t take = std::min(left, kStripe - pendingSize_);
        std::memcpy(pending_ + pendingSize_, p, take);
        pendingSize_ += take;
        p += take;
        left -= take;
        if (pendingSize_ < kStripe)
            return;
        stripe(lanes_, pending_);
        pendingSize_ = 0;
    }
    for (; left >= kStripe; p += kStripe, left -= kStripe)
        stripe(lanes_, p);
    std::memcpy(pending_, p, left);
    pendingSize_ = left;
}

TextDigest TextDigester::digest() const
{
    std::uint64_t hash = 0;
    if (size_ >= std::int64_t(kStripe)) {
        hash =
            rotateLeft(lanes_[0], 1) + rotateLeft(lanes_[1], 7) + rotateLeft(lanes_[2], 12) + rotateLeft(lanes_[3], 18);
        for (const std::uint64_t lane : lanes_)
            hash = merge(hash, lane);
    } else {
        hash = kPrime5;
    }
    hash += std::uint64_t(size_);
    const unsigned char* p = pending_;
    std::size_t left = pendingSize_;
    for (; left >= 8; p += 8, left -= 8)
        hash = rotateLeft(hash ^ round(0, read64(p)), 27) * kPrime1 + kPrime4;
    if (left >= 4) {
        hash = rotateLeft(hash ^ (std::uint64_t(read32(p)) * kPrime1), 23) * kPrime2 + kPrime3;
        p += 4;
        left -= 4;
    }
    for (; left > 0; ++p, --left)
        hash = rotateLeft(hash ^ (std::uint64_t(*p) * kPrime5), 11) * kPrime1;
    hash ^= hash >> 33;
    hash *= kPrime2;
    hash ^= hash >> 29;
    hash *= kPrime3;
    hash ^= hash >> 32;
    return TextDigest{size_, hash};
}

} // namespace evantor
