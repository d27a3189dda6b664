/*
 * Converts between UTF-8 bytes and char32_t text, appending to what the output already holds. Both
 * directions reserve for the worst case before writing, so false means that nothing was appended.
 * Malformed input does not fail a call but turns into U+FFFD.
 */
#include "orvane_vm_core/utf8.hpp"

#include <cstdint>

namespace OrvaneVM::core {

bool decode_utf8(std::string_view bytes, TextBuffer &text) {
    const std::size_t kept = text.size();
    // Each pass below uses up at least one byte and adds one character, so the byte count is room
    // enough.
    if (!text.reserve(kept + bytes.size())) {
        return false;
    }
    std::size_t i = 0;
    while (i < bytes.size()) {
        const uint32_t lead = static_cast<unsigned char>(bytes[i]);
        // 0x80 to 0xC1 and 0xF5 upward start no valid sequence and get length 0.
        const std::size_t length = lead < 0x80u                    ? 1
                                   : lead >= 0xC2u && lead < 0xE0u ? 2
                                   : lead >= 0xE0u && lead < 0xF0u ? 3
                                   : lead >= 0xF0u && lead < 0xF5u ? 4
                                                                   : 0;
        uint32_t code = length == 1   ? lead
                        : length == 2 ? lead & 0x1Fu
                        : length == 3 ? lead & 0x0Fu
                                      : lead & 0x07u;
        bool valid = length != 0 && i + length <= bytes.size();
        for (std::size_t k = 1; valid && k < length; ++k) {
            const uint32_t next = static_cast<unsigned char>(bytes[i + k]);
            valid = (next & 0xC0u) == 0x80u;
            code = (code << 6) | (next & 0x3Fu);
        }
        // Rejects overlong forms, surrogates and codes past U+10FFFF: E0 80 80 gives 0, below
        // 0x800, and ED A0 80 gives 0xD800. Two bytes need no test, since lead C2 already gives at
        // least 0x80.
        valid = valid && !(length == 3 && (code < 0x800u || (code >= 0xD800u && code < 0xE000u))) &&
                !(length == 4 && (code < 0x10000u || code > 0x10FFFFu));
        if (valid) {
            text.push_back(static_cast<char32_t>(code));
            i += length;
        } else {
            text.push_back(U'\uFFFD');
            // Only one byte is skipped, so C3 41 gives U+FFFD and then A.
            ++i;
        }
    }
    return true;
}

bool encode_utf8(std::u32string_view text, FlatArray<char> &bytes) {
    const std::size_t kept = bytes.size();
    // Dividing first keeps kept + text.size() * 4 from wrapping around.
    if (text.size() > (static_cast<std::size_t>(-1) - kept) / 4 ||
        !bytes.reserve(kept + text.size() * 4)) {
        return false;
    }
    for (const char32_t character : text) {
        uint32_t code = static_cast<uint32_t>(character);
        if (code > 0x10FFFFu || (code >= 0xD800u && code < 0xE000u)) {
            code = 0xFFFDu;
        }
        if (code < 0x80u) {
            bytes.push_back(static_cast<char>(code));
        } else if (code < 0x800u) {
            bytes.push_back(static_cast<char>(0xC0u | (code >> 6)));
            bytes.push_back(static_cast<char>(0x80u | (code & 0x3Fu)));
        } else if (code < 0x10000u) {
            // U+20AC splits into 0x2, 0x02 and 0x2C, giving E2 82 AC.
            bytes.push_back(static_cast<char>(0xE0u | (code >> 12)));
            bytes.push_back(static_cast<char>(0x80u | ((code >> 6) & 0x3Fu)));
            bytes.push_back(static_cast<char>(0x80u | (code & 0x3Fu)));
        } else {
            bytes.push_back(static_cast<char>(0xF0u | (code >> 18)));
            bytes.push_back(static_cast<char>(0x80u | ((code >> 12) & 0x3Fu)));
            bytes.push_back(static_cast<char>(0x80u | ((code >> 6) & 0x3Fu)));
            bytes.push_back(static_cast<char>(0x80u | (code & 0x3Fu)));
        }
    }
    return true;
}

}  // namespace OrvaneVM::core
