// The object side's view of engine values, on the values of src/values.
#include "value_access.hpp"

#include "values/string.hpp"
#include "values/string_name.hpp"
#include "values/variant.hpp"

#include <new>

namespace orvane {
namespace engine {
namespace objects {

// Carries texts and Variants between the untyped storage an extension hands over and the host's
// std::string and Value. Each function casts the pointer to the values:: type it expects, so the
// storage must really hold that type. The reading functions answer nullptr with an empty text, a
// comparison against one, or NIL; the writing ones do not check their pointer. The new_ functions
// construct in raw storage, while the assign_ functions need a live object there.
std::string name_text(GDExtensionConstStringNamePtr p_name) {
    if (p_name == nullptr) {
        return std::string();
    }
    return static_cast<const values::StringName *>(p_name)->utf8();
}

// Encodes the name to UTF-8 one character at a time in a four-byte stack buffer and compares as it
// goes, so no std::string is built.
bool name_is(GDExtensionConstStringNamePtr p_name, const std::string &p_utf8) noexcept {
    if (p_name == nullptr) {
        return p_utf8.empty();
    }
    // This local must outlive the loop, because chars points into it.
    const values::String text = static_cast<const values::StringName *>(p_name)->string();
    const char32_t *chars = text.ptr();
    const int64_t length = text.length();
    size_t position = 0;
    for (int64_t i = 0; i < length; ++i) {
        char32_t c = chars[i];
        unsigned char encoded[4];
        size_t count = 0;
        if (c < 0x80) {
            encoded[count++] = static_cast<unsigned char>(c);
        } else if (c < 0x800) {
            // Two bytes: U+00E9 becomes C3 A9.
            encoded[count++] = static_cast<unsigned char>(0xC0 | (c >> 6));
            encoded[count++] = static_cast<unsigned char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            // Three bytes: U+20AC becomes E2 82 AC.
            encoded[count++] = static_cast<unsigned char>(0xE0 | (c >> 12));
            encoded[count++] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
            encoded[count++] = static_cast<unsigned char>(0x80 | (c & 0x3F));
        } else {
            // Four bytes: U+1F600 becomes F0 9F 98 80.
            encoded[count++] = static_cast<unsigned char>(0xF0 | ((c >> 18) & 0x07));
            encoded[count++] = static_cast<unsigned char>(0x80 | ((c >> 12) & 0x3F));
            encoded[count++] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
            encoded[count++] = static_cast<unsigned char>(0x80 | (c & 0x3F));
        }
        for (size_t k = 0; k < count; ++k) {
            // The end is checked before the byte is read. The cast matters where char is signed:
            // C3 would otherwise compare as -61.
            if (position >= p_utf8.size() ||
                static_cast<unsigned char>(p_utf8[position]) != encoded[k]) {
                return false;
            }
            ++position;
        }
    }
    // Refuses a p_utf8 that goes on after the name ends: "ab" against "abc" stops at 2, not 3.
    return position == p_utf8.size();
}

std::string string_text(GDExtensionConstStringPtr p_string) {
    if (p_string == nullptr) {
        return std::string();
    }
    return static_cast<const values::String *>(p_string)->utf8();
}

void new_string(GDExtensionUninitializedStringPtr r_string, const std::string &p_utf8) {
    // Converted first, so that a throw here leaves r_string unconstructed.
    values::String text = values::String::from_utf8(p_utf8);
    new (r_string) values::String(std::move(text));
}

void new_string_name(GDExtensionUninitializedStringNamePtr r_name, const std::string &p_utf8) {
    values::StringName name = values::StringName::from_utf8(p_utf8);
    new (r_name) values::StringName(std::move(name));
}

void assign_string(GDExtensionStringPtr r_string, const std::string &p_utf8) {
    *static_cast<values::String *>(r_string) = values::String::from_utf8(p_utf8);
}

Value to_value(GDExtensionConstVariantPtr p_variant) {
    Value value;
    // The Value already holds a live Variant, hence assignment and not placement new.
    if (p_variant != nullptr) {
        *static_cast<values::Variant *>(value.variant_ptr()) =
            *static_cast<const values::Variant *>(p_variant);
    }
    return value;
}

void new_variant(GDExtensionUninitializedVariantPtr r_variant, const Value &p_value) {
    new (r_variant) values::Variant(*static_cast<const values::Variant *>(p_value.variant_ptr()));
}

void assign_variant(GDExtensionVariantPtr r_variant, const Value &p_value) {
    *static_cast<values::Variant *>(r_variant) =
        *static_cast<const values::Variant *>(p_value.variant_ptr());
}

}  // namespace objects
}  // namespace engine
}  // namespace orvane
