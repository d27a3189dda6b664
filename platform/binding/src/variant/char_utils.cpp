// Simple Unicode case mapping, from the generated table.
#include <godot_cpp/variant/char_utils.hpp>

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace godot {

namespace {

// Maps one character to its upper or lower case form: ASCII by arithmetic, everything else by
// binary search in a table of these pairs. Both entry points share the search and differ in the
// table they hand it. The tables must be sorted by ascending code, or entries would be missed. A
// character without an entry comes back unchanged, and since a pair holds one target, a mapping to
// several characters cannot be expressed.
struct CaseMapping {
    uint32_t code;
    uint32_t mapped;
};

#include "case_table.gen.inc"

// Taking the table by reference to an array lets the compiler deduce N, so the end of the search
// range follows the generated table without a separate length.
template <size_t N>
char32_t find_mapping(const CaseMapping (&p_table)[N], char32_t p_char) {
    const uint32_t code = static_cast<uint32_t>(p_char);
    const CaseMapping *end = p_table + N;
    // Finds the first entry whose code is not below the wanted one, which need not be a match. In
    // a table with codes 10 and 20, a search for 15 stops at 20, and the equality test below turns
    // that down.
    const CaseMapping *it = std::lower_bound(
        p_table, end, code,
        [](const CaseMapping &p_entry, uint32_t p_code) { return p_entry.code < p_code; });
    // The end test must come first: a code above the last entry gives end, which must not be
    // dereferenced.
    if (it != end && it->code == code) {
        return static_cast<char32_t>(it->mapped);
    }
    return p_char;
}

}  // namespace

char32_t _find_upper(char32_t p_char) {
    if (p_char < 0x80) {
        // The two cases of an ASCII letter lie 32 apart: 'a' is 97 and becomes 65, 'A'. Digits,
        // signs and capitals are returned as they are.
        return is_ascii_lower_case(p_char) ? static_cast<char32_t>(p_char - 32) : p_char;
    }
    return find_mapping(upper_case_table, p_char);
}

char32_t _find_lower(char32_t p_char) {
    if (p_char < 0x80) {
        // The reverse step: 'A' is 65 and becomes 97, 'a'. Without the letter test, 32 would be
        // added to digits and signs too.
        return is_ascii_upper_case(p_char) ? static_cast<char32_t>(p_char + 32) : p_char;
    }
    return find_mapping(lower_case_table, p_char);
}

}  // namespace godot
