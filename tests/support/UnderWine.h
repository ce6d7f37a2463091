#pragma once

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

namespace evantor::testing {

// Whether the test runs under Wine rather than Windows. Wine differs from
// Windows in a few places the tests meet; each such test says how, next to
// the expectation that depends on it.
inline bool underWine()
{
#ifdef _WIN32
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
#else
    return false;
#endif
}

} // namespace evantor::testing
