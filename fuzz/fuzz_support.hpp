// Small helpers shared by the fuzz targets: a reader of the input bytes, a check that stops the run
// with a message, and readers for the machine's texts. Plain C++: the machine core's targets build
// without an engine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace orvane_fuzz {

// Reads the input front to back; past its end every byte reads as 0.
class Input {
public:
    Input(const uint8_t *data, std::size_t size) : data_(data), size_(size) {}
    bool empty() const { return position_ >= size_; }
    uint8_t next() { return position_ < size_ ? data_[position_++] : 0; }
    uint64_t next64() {
        uint64_t value = 0;
        for (int i = 0; i < 8; ++i) {
            value = value << 8 | next();
        }
        return value;
    }

private:
    const uint8_t *data_;
    std::size_t size_;
    std::size_t position_ = 0;
};

[[noreturn]] inline void fail(const char *what, std::string_view detail = {}) {
    std::fprintf(stderr, "fuzz check failed: %s\n  detail: %.300s\n", what,
                 std::string(detail).c_str());
    std::abort();
}

inline void require(bool condition, const char *what, std::string_view detail = {}) {
    if (!condition) {
        fail(what, detail);
    }
}

inline bool starts_with(std::u32string_view text, std::u32string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// Reads a decimal number as the machine writes it (optional minus, no leading zeros, "0" alone)
// from the front of `text`; on success removes it and stores its value.
inline bool take_decimal(std::u32string_view &text, int64_t &value) {
    std::size_t index = 0;
    const bool negative = !text.empty() && text[0] == U'-';
    if (negative) {
        index = 1;
    }
    const std::size_t first_digit = index;
    uint64_t magnitude = 0;
    while (index < text.size() && text[index] >= U'0' && text[index] <= U'9' &&
           index - first_digit < 12) {
        magnitude = magnitude * 10u + static_cast<uint64_t>(text[index] - U'0');
        ++index;
    }
    const std::size_t digits = index - first_digit;
    if (digits == 0 || (digits > 1 && text[first_digit] == U'0') || (negative && magnitude == 0)) {
        return false;
    }
    if (index < text.size() && text[index] >= U'0' && text[index] <= U'9') {
        return false;
    }
    value = negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
    text.remove_prefix(index);
    return true;
}

}  // namespace orvane_fuzz
