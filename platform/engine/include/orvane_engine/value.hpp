// An engine value as the callers of the stand-in see it (tests, tools): one engine Variant, held
// by the engine and reached through this handle. The Variant's layout is the engine's own and
// private to the stand-in; a Value only offers conversions from and to plain C++ types.
#pragma once

#include <gdextension_interface.h>

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace orvane {
namespace engine {

class Value {
public:
    // NIL.
    Value() noexcept;
    Value(bool p_value) noexcept;  // NOLINT(google-explicit-constructor): values read as data
    Value(double p_value) noexcept;
    // Any integer type makes an INT (the engine's int is 64-bit).
    template <typename T,
              std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>, int> = 0>
    Value(T p_value) noexcept : Value(int_value(static_cast<int64_t>(p_value))) {}

    // A String from UTF-8 bytes (an invalid sequence becomes U+FFFD; NUL characters are kept).
    static Value string(std::string_view p_utf8);
    // A String from UTF-32 characters, as they are.
    static Value string32(std::u32string_view p_text);
    static Value string_name(std::string_view p_utf8);
    static Value int32_array(const std::vector<int32_t> &p_values);
    static Value int64_array(const std::vector<int64_t> &p_values);
    static Value string_array(const std::vector<std::string> &p_utf8_values);
    static Value array(const std::vector<Value> &p_values);
    // An OBJECT value referring to an engine object (nullptr: a null object). As an engine Variant
    // does, the value holds a reference on a RefCounted object for as long as it refers to it.
    static Value object(GDExtensionObjectPtr p_object);

    Value(const Value &p_other);
    Value(Value &&p_other) noexcept;
    Value &operator=(const Value &p_other);
    Value &operator=(Value &&p_other) noexcept;
    ~Value();

    GDExtensionVariantType type() const noexcept;
    bool is_nil() const noexcept { return type() == GDEXTENSION_VARIANT_TYPE_NIL; }

    // Reading back. Each returns the neutral value (false, 0, "", {}) for a value of another type.
    bool as_bool() const;
    int64_t as_int() const;
    double as_float() const;
    std::string as_string() const;  // UTF-8 of a String or StringName
    std::u32string as_string32() const;
    std::vector<int32_t> as_int32_array() const;
    std::vector<int64_t> as_int64_array() const;
    std::vector<std::string> as_string_array() const;  // UTF-8 of each element
    std::vector<Value> as_array() const;
    GDExtensionObjectPtr as_object() const;

    // The engine's truth value of the Variant (booleanize) and its text (str()).
    bool booleanize() const;
    std::string stringify() const;

    // The engine's == between two Variants.
    friend bool operator==(const Value &p_a, const Value &p_b);
    friend bool operator!=(const Value &p_a, const Value &p_b) { return !(p_a == p_b); }

    // "int", "String", "PackedInt32Array", ... ("" for a code outside the types).
    static std::string type_name(GDExtensionVariantType p_type);

    // The engine Variant inside, for the stand-in's own code (an engine value, not for plug-ins).
    GDExtensionVariantPtr variant_ptr() noexcept { return storage_; }
    GDExtensionConstVariantPtr variant_ptr() const noexcept { return storage_; }

    static constexpr std::size_t kVariantSize = 24;

private:
    static Value int_value(int64_t p_value) noexcept;
    alignas(8) unsigned char storage_[kVariantSize];
};

// For test failure messages: the type name and the stringified value.
std::ostream &operator<<(std::ostream &p_stream, const Value &p_value);

}  // namespace engine
}  // namespace orvane
