// The object side's view of engine values, on the values of src/values.
#include "value_access.hpp"

#include "values/string.hpp"
#include "values/string_name.hpp"
#include "values/variant.hpp"

#include <new>

namespace orvane {
namespace engine {
namespace objects {

std::string name_text(GDExtensionConstStringNamePtr p_name) {
    if (p_name == nullptr) {
        return std::string();
    }
    return static_cast<const values::StringName *>(p_name)->utf8();
}

std::string string_text(GDExtensionConstStringPtr p_string) {
    if (p_string == nullptr) {
        return std::string();
    }
    return static_cast<const values::String *>(p_string)->utf8();
}

void new_string(GDExtensionUninitializedStringPtr r_string, const std::string &p_utf8) {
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
