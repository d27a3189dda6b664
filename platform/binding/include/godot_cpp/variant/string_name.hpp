// StringName: a name (class, method, argument names).
//
// The engine interns names; this layer keeps the text by value instead (no global table, so names
// can move freely between libraries), and compares by content.
#pragma once

#include <godot_cpp/variant/string.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>

namespace godot {

class StringName {
    friend class String;
    friend class Variant;

    String _name;

public:
    StringName();
    StringName(const StringName &p_from);
    StringName(StringName &&p_from) noexcept;
    StringName(const String &p_from);
    StringName(const char *p_from, bool p_static = false);  // Latin-1
    StringName(const wchar_t *p_from);
    StringName(const char16_t *p_from);
    StringName(const char32_t *p_from);
    ~StringName();

    StringName &operator=(const StringName &p_other);
    StringName &operator=(StringName &&p_other) noexcept;

    bool is_empty() const;
    int64_t length() const;
    int64_t hash() const;
    // Stand-in extra: the name's text without a copy.
    const String &get_string() const { return _name; }

    bool operator==(const StringName &p_other) const;
    bool operator!=(const StringName &p_other) const;
    bool operator<(const StringName &p_other) const;
    bool operator==(const String &p_other) const;
    bool operator!=(const String &p_other) const;
    bool operator==(const char *p_other) const;
    bool operator!=(const char *p_other) const;
    bool operator!() const;
    String operator+(const String &p_other) const;

    void *_native_ptr() const { return const_cast<StringName *>(this); }
};

}  // namespace godot

namespace std {
template <>
struct hash<godot::StringName> {
    size_t operator()(const godot::StringName &p_name) const noexcept {
        return static_cast<size_t>(p_name.hash());
    }
};
}  // namespace std
