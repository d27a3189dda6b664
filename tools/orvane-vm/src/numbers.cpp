/*
 * Turns command-line text into integers, returning an empty optional for text that is not wholly a
 * number in range. parse_int32 and parse_count deal with the sign and choose the largest magnitude
 * allowed, then leave the digits to parse_digits. parse_int32_list cuts its text at commas and
 * passes each piece to parse_int32.
 */
#include "numbers.hpp"

#include <limits>

namespace orvane_cli {

namespace {

// Magnitude of an unsigned run of digits, refusing anything above `limit`.
std::optional<uint64_t> parse_digits(const std::string &text, size_t from, uint64_t limit) {
    // Empty text and a lone sign both end up here, so neither is read as 0.
    if (from >= text.size()) {
        return std::nullopt;
    }
    uint64_t value = 0;
    for (size_t i = from; i < text.size(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        const auto digit = static_cast<uint64_t>(c - '0');
        // Checked before multiplying, so value never passes limit or wraps. With limit 2147483647
        // and value 214748364, digit 7 passes and digit 8 is refused, as (limit - 8) / 10 is
        // 214748363. The limit must be at least 9, or limit - digit would wrap.
        if (value > (limit - digit) / 10) {
            return std::nullopt;
        }
        value = value * 10 + digit;
    }
    return value;
}

}  // namespace

std::optional<int32_t> parse_int32(const std::string &text) {
    const bool negative = !text.empty() && text[0] == '-';
    const size_t from = (!text.empty() && (text[0] == '-' || text[0] == '+')) ? 1 : 0;
    // The magnitude of the lowest value is one more than the highest value.
    const uint64_t limit = negative ? uint64_t{1} << 31 : (uint64_t{1} << 31) - 1;
    const std::optional<uint64_t> magnitude = parse_digits(text, from, limit);
    if (!magnitude) {
        return std::nullopt;
    }
    if (!negative) {
        return static_cast<int32_t>(*magnitude);
    }
    // Negate in 64-bit signed arithmetic, where -2^31 is representable.
    return static_cast<int32_t>(-static_cast<int64_t>(*magnitude));
}

// A "-" is not skipped, so parse_digits refuses "-1" at its first character. The upper bound lets
// a caller cast the count to int64_t without loss.
std::optional<uint64_t> parse_count(const std::string &text) {
    const size_t from = (!text.empty() && text[0] == '+') ? 1 : 0;
    return parse_digits(text, from, static_cast<uint64_t>(std::numeric_limits<int64_t>::max()));
}

std::optional<std::vector<int32_t>> parse_int32_list(const std::string &text,
                                                     std::string *bad_item) {
    std::vector<int32_t> values;
    if (text.empty()) {
        return values;
    }
    size_t start = 0;
    while (true) {
        const size_t comma = text.find(',', start);
        const std::string item =
            text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        const std::optional<int32_t> value = parse_int32(item);
        if (!value) {
            if (bad_item != nullptr) {
                *bad_item = item;
            }
            return std::nullopt;
        }
        values.push_back(*value);
        if (comma == std::string::npos) {
            return values;
        }
        // After a trailing comma start equals text.size(), where substr still gives an empty item,
        // so "1," is refused.
        start = comma + 1;
    }
}

}  // namespace orvane_cli
