/*
 * Appends texts and decimal numbers to the fixed buffer; numbers go through the text append, so
 * both share its limit and its terminator.
 */
#include "orvane_vm_core/message_text.hpp"

#include <array>

namespace OrvaneVM::core {

MessageText &MessageText::append(std::string_view text) {
    for (const char character : text) {
        if (length == CAPACITY) {
            break;
        }
        characters[length++] = character;
    }
    // At most index 127, the extra byte behind CAPACITY.
    characters[length] = '\0';
    return *this;
}

MessageText &MessageText::append_number(int64_t value) {
    // The magnitude in unsigned arithmetic, so that the most negative value has one too.
    uint64_t rest = value < 0 ? 0u - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    std::array<char, 21> digits{};
    std::size_t count = 0;
    // Lowest digit first, so 305 is stored as 5, 0, 3; zero still gives one digit.
    do {
        digits[count++] = static_cast<char>('0' + rest % 10u);
        rest /= 10u;
    } while (rest != 0);
    if (value < 0) {
        append("-");
    }
    while (count > 0) {
        const char digit = digits[--count];
        append(std::string_view(&digit, 1));
    }
    return *this;
}

}  // namespace OrvaneVM::core
