// Windows only: the UTF-8 texts the tool works in, to and from the UTF-16 of Windows' wide
// functions (arguments, file names, its own path). An invalid sequence becomes U+FFFD.
#pragma once

#ifdef _WIN32

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <string>

namespace orvane_cli {

inline std::wstring to_wide(const std::string &p_text) {
    if (p_text.empty()) {
        return std::wstring();
    }
    const int size = static_cast<int>(p_text.size());
    const int count = MultiByteToWideChar(CP_UTF8, 0, p_text.data(), size, nullptr, 0);
    std::wstring wide(static_cast<size_t>(count > 0 ? count : 0), L'\0');
    if (count > 0) {
        MultiByteToWideChar(CP_UTF8, 0, p_text.data(), size, &wide[0], count);
    }
    return wide;
}

inline std::string from_wide(const std::wstring &p_text) {
    if (p_text.empty()) {
        return std::string();
    }
    const int size = static_cast<int>(p_text.size());
    const int count =
        WideCharToMultiByte(CP_UTF8, 0, p_text.data(), size, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<size_t>(count > 0 ? count : 0), '\0');
    if (count > 0) {
        WideCharToMultiByte(CP_UTF8, 0, p_text.data(), size, &text[0], count, nullptr, nullptr);
    }
    return text;
}

}  // namespace orvane_cli

#endif
