/*
 * Appends to and upper-cases char32_t text in a TextBuffer, reserving all the room before the
 * first push_back, so that a refused reservation returns false with no character of the input
 * written.
 */
#include "orvane_vm_core/text.hpp"

namespace OrvaneVM::core {

bool append_text(TextBuffer &buffer, std::u32string_view text) {
    const std::size_t needed = buffer.size() + text.size();
    if (needed > buffer.capacity()) {
        // Doubling keeps a line built piece by piece linear in its length.
        const std::size_t doubled = buffer.capacity() * 2;
        // With capacity 8 and 10 needed this asks for 16 first; if that is refused, exactly 10 may
        // still be had.
        if (!buffer.reserve(doubled > needed ? doubled : needed) && !buffer.reserve(needed)) {
            return false;
        }
    }
    for (const char32_t character : text) {
        buffer.push_back(character);
    }
    return true;
}

bool AsciiCaseMapping::to_upper(std::u32string_view text, TextBuffer &upper) const {
    upper.clear();
    if (!upper.reserve(text.size())) {
        return false;
    }
    for (const char32_t character : text) {
        upper.push_back(character >= U'a' && character <= U'z' ? character - (U'a' - U'A')
                                                               : character);
    }
    return true;
}

}  // namespace OrvaneVM::core
