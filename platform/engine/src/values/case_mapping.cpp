// Simple one-to-one Unicode case mapping of one code point, from the generated table.
#include "values/string.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace orvane {
namespace engine {
namespace values {

namespace {

// Maps one code point to upper or lower case, by arithmetic for ASCII and otherwise by binary
// search over rows of this struct, returning the input unchanged when no row matches.
struct CaseMapping {
    uint32_t code;
    uint32_t mapped;
};

#include "values/case_table.gen.inc"

template <std::size_t N>
char32_t find_mapping(const CaseMapping (&p_table)[N], char32_t p_char) noexcept {
    const uint32_t code = static_cast<uint32_t>(p_char);
    const CaseMapping *end = p_table + N;
    // Rows must ascend by code; the search yields the first row not below the target, which may be
    // a larger code or the end.
    const CaseMapping *it = std::lower_bound(
        p_table, end, code,
        [](const CaseMapping &p_entry, uint32_t p_code) { return p_entry.code < p_code; });
    if (it != end && it->code == code) {
        return static_cast<char32_t>(it->mapped);
    }
    return p_char;
}

}  // namespace

char32_t to_upper_char(char32_t p_char) noexcept {
    if (p_char < 0x80) {
        // Lower-case ASCII letters sit 32 above their capitals, so 'a' (97) becomes 'A' (65).
        return (p_char >= U'a' && p_char <= U'z') ? static_cast<char32_t>(p_char - 32) : p_char;
    }
    return find_mapping(upper_case_table, p_char);
}

char32_t to_lower_char(char32_t p_char) noexcept {
    if (p_char < 0x80) {
        return (p_char >= U'A' && p_char <= U'Z') ? static_cast<char32_t>(p_char + 32) : p_char;
    }
    return find_mapping(lower_case_table, p_char);
}

}  // namespace values
}  // namespace engine
}  // namespace orvane
