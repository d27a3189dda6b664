// What the parser needs from its caller for texts: a place for the error lines it returns and the
// upper-case mapping of characters beyond ASCII.
#pragma once

#include "orvane_vm_core/flat_array.hpp"

#include <string_view>

namespace OrvaneVM::core {

// A growable UTF-32 text in calloc'd memory (see FlatArray).
using TextBuffer = FlatArray<char32_t>;

// Receives the parser's error lines, one call per line, in line order.
class ErrorLineSink {
public:
    virtual void append(std::u32string_view line) = 0;
    // Drops every line appended so far (and forgets a lost one).
    virtual void clear() = 0;
    // True once a line could not be kept since the last clear(), for want of memory: the list is
    // then not complete. The parser asks after every line; a sink that always keeps its lines
    // leaves this as it is.
    virtual bool lost_line() const { return false; }
    virtual ~ErrorLineSink() = default;
};

// The upper-case form of a text. The parser upper-cases ASCII letters itself and asks the mapping
// only for a line that holds a character beyond ASCII.
class CaseMapping {
public:
    // Replaces the contents of `upper` by the upper-case form of `text`; false when the memory for
    // it cannot be had.
    virtual bool to_upper(std::u32string_view text, TextBuffer &upper) const = 0;
    virtual ~CaseMapping() = default;
};

// Upper-cases a to z only; every other character stays as it is.
class AsciiCaseMapping final : public CaseMapping {
public:
    bool to_upper(std::u32string_view text, TextBuffer &upper) const override;
};

// Appends `text` to `buffer`, growing it as needed; false, with `buffer` as it was, when the memory
// cannot be had.
bool append_text(TextBuffer &buffer, std::u32string_view text);

}  // namespace OrvaneVM::core
