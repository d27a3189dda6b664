// UTF-8 in and out of the core's UTF-32 texts, for callers that hold their texts as bytes.
#pragma once

#include "orvane_vm_core/flat_array.hpp"
#include "orvane_vm_core/text.hpp"

#include <string_view>

namespace OrvaneVM::core {

// Appends the code points of `bytes` to `text`: each invalid or cut-off sequence reads as U+FFFD,
// NUL bytes are kept. False, with `text` as it was, when the memory cannot be had.
bool decode_utf8(std::string_view bytes, TextBuffer &text);

// Appends the UTF-8 form of `text` to `bytes`; a code point with no UTF-8 form (a surrogate or one
// beyond U+10FFFF) is written as U+FFFD. False, with `bytes` as it was, when the memory cannot be
// had.
bool encode_utf8(std::u32string_view text, FlatArray<char> &bytes);

}  // namespace OrvaneVM::core
