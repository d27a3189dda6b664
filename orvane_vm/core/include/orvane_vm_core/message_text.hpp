// The machine's messages: short ASCII texts of fixed fragments and decimal numbers, held in place
// so that building one never allocates (and so never fails).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace OrvaneVM::core {

class MessageText {
public:
    // Room for the longest message the machine writes, with numbers of 64 bits.
    static constexpr std::size_t CAPACITY = 127;

    MessageText() { characters[0] = '\0'; }
    explicit MessageText(std::string_view text) : MessageText() { append(text); }

    // Appends `text`; what does not fit is dropped (no machine message comes near the limit).
    MessageText &append(std::string_view text);
    // Appends `value` in decimal, with a minus sign when negative and no leading zeros.
    MessageText &append_number(int64_t value);

    bool empty() const { return length == 0; }
    std::size_t size() const { return length; }
    const char *data() const { return characters; }
    std::string_view view() const { return std::string_view(characters, length); }

private:
    char characters[CAPACITY + 1];
    std::size_t length = 0;
};

inline bool operator==(const MessageText &message, std::string_view text) {
    return message.view() == text;
}
inline bool operator!=(const MessageText &message, std::string_view text) {
    return message.view() != text;
}

}  // namespace OrvaneVM::core
