#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#include <emmintrin.h>
#define EVANTOR_SSE2 1
#endif

namespace evantor::break_scan {

// Line breaks are rare next to the other bytes, and a text of short rows has
// one every couple of dozen bytes: scanning sixteen bytes at a time keeps the
// per-row cost out of loading.

inline constexpr std::size_t kBlock = 16;

struct Bits {
    std::uint32_t cr; // bit k: byte k is a CR
    std::uint32_t lf; // bit k: byte k is a LF
};

inline Bits bits(const char* p)
{
#ifdef EVANTOR_SSE2
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    return {std::uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('\r')))),
            std::uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('\n'))))};
#else
    Bits b{0, 0};
    for (std::size_t k = 0; k < kBlock; ++k) {
        b.cr |= std::uint32_t(p[k] == '\r') << k;
        b.lf |= std::uint32_t(p[k] == '\n') << k;
    }
    return b;
#endif
}

// Calls f(i) for every LF at index i of text whose byte before is a CR: the
// second byte of every CR LF pair, from the start.
template <class F>
void forEachCrLf(std::string_view text, F&& f)
{
    const char* p = text.data();
    const std::size_t n = text.size();
    std::size_t i = 0;
    for (; i + kBlock <= n; i += kBlock) {
        const Bits b = bits(p + i);
        if (!b.lf)
            continue;
        const std::uint32_t crBefore = ((b.cr << 1) & 0xFFFFu) | std::uint32_t(i > 0 && p[i - 1] == '\r');
        for (std::uint32_t pairs = b.lf & crBefore; pairs; pairs &= pairs - 1)
            f(i + std::size_t(std::countr_zero(pairs)));
    }
    for (; i < n; ++i) {
        if (p[i] == '\n' && i > 0 && p[i - 1] == '\r')
            f(i);
    }
}

inline std::size_t countCrLf(std::string_view text)
{
    std::size_t count = 0;
    forEachCrLf(text, [&](std::size_t) { ++count; });
    return count;
}

// Calls f(i) for every CR or LF at index i of bytes that is not part of a
// CR LF pair within bytes (a CR as the last byte counts as lone).
template <class F>
void forEachLoneBreak(std::string_view bytes, F&& f)
{
    const char* p = bytes.data();
    const std::size_t n = bytes.size();
    std::size_t i = 0;
    for (; i + kBlock <= n; i += kBlock) {
        const Bits b = bits(p + i);
        if (!(b.cr | b.lf))
            continue;
        const std::uint32_t lfAfter = (b.lf >> 1) | (i + kBlock < n && p[i + kBlock] == '\n' ? 0x8000u : 0u);
        const std::uint32_t crBefore = ((b.cr << 1) & 0xFFFFu) | std::uint32_t(i > 0 && p[i - 1] == '\r');
        for (std::uint32_t lone = (b.cr & ~lfAfter) | (b.lf & ~crBefore); lone; lone &= lone - 1)
            f(i + std::size_t(std::countr_zero(lone)));
    }
    for (; i < n; ++i) {
        if ((p[i] == '\r' && !(i + 1 < n && p[i + 1] == '\n')) || (p[i] == '\n' && !(i > 0 && p[i - 1] == '\r')))
            f(i);
    }
}

} // namespace evantor::break_scan
