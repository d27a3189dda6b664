// StringName: a name, compared by its text.
#include <godot_cpp/variant/string_name.hpp>

#include <utility>

namespace godot {

StringName::StringName() = default;
StringName::StringName(const StringName &p_from) = default;
StringName::StringName(StringName &&p_from) noexcept = default;
StringName::StringName(const String &p_from) : _name(p_from) {}
StringName::StringName(const char *p_from, bool p_static) : _name(p_from) {
    (void)p_static;
}
StringName::StringName(const wchar_t *p_from) : _name(p_from) {}
StringName::StringName(const char16_t *p_from) : _name(p_from) {}
StringName::StringName(const char32_t *p_from) : _name(p_from) {}
StringName::~StringName() = default;

StringName &StringName::operator=(const StringName &p_other) = default;
StringName &StringName::operator=(StringName &&p_other) noexcept = default;

bool StringName::is_empty() const {
    return _name.is_empty();
}
int64_t StringName::length() const {
    return _name.length();
}
int64_t StringName::hash() const {
    return _name.hash();
}

bool StringName::operator==(const StringName &p_other) const {
    return _name == p_other._name;
}
bool StringName::operator!=(const StringName &p_other) const {
    return _name != p_other._name;
}
bool StringName::operator<(const StringName &p_other) const {
    return _name < p_other._name;
}
bool StringName::operator==(const String &p_other) const {
    return _name == p_other;
}
bool StringName::operator!=(const String &p_other) const {
    return _name != p_other;
}
bool StringName::operator==(const char *p_other) const {
    return _name == p_other;
}
bool StringName::operator!=(const char *p_other) const {
    return _name != p_other;
}
bool StringName::operator!() const {
    return _name.is_empty();
}
String StringName::operator+(const String &p_other) const {
    return _name + p_other;
}

}  // namespace godot
