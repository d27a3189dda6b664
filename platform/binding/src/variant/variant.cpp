// Variant: the tagged union, its conversions, text form and conversion rules.
#include <godot_cpp/variant/variant.hpp>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <new>
#include <utility>

namespace godot {

namespace {

// double -> int64 without undefined behaviour: NaN gives 0, values beyond the range saturate.
int64_t double_to_int64(double p_value) {
    if (std::isnan(p_value)) {
        return 0;
    }
    if (p_value >= 9223372036854775808.0) {
        return std::numeric_limits<int64_t>::max();
    }
    if (p_value < -9223372036854775808.0) {
        return std::numeric_limits<int64_t>::min();
    }
    return static_cast<int64_t>(p_value);
}

String float_to_text(double p_value) {
    if (std::isnan(p_value)) {
        return String("nan");
    }
    if (std::isinf(p_value)) {
        return String(p_value < 0 ? "-inf" : "inf");
    }
    String text = String::num_scientific(p_value);
    if (!text.contains(String(".")) && !text.contains(String("e"))) {
        text += ".0";
    }
    return text;
}

// Text of a value inside a container: texts are quoted, names are written &"name".
String element_text(const Variant &p_value) {
    if (p_value.get_type() == Variant::STRING) {
        return String("\"") + p_value.stringify() + String("\"");
    }
    if (p_value.get_type() == Variant::STRING_NAME) {
        return String("&\"") + p_value.stringify() + String("\"");
    }
    return p_value.stringify();
}

// Arrays nested deeper than this (an array that holds itself, say) are written "[...]", as the
// engine does.
constexpr int MAX_LIST_DEPTH = 100;
thread_local int list_depth = 0;

// "[a, b, c]": the text of each element of a list, as p_text gives it.
template <typename L, typename F>
String list_text(const L &p_list, F p_text) {
    if (list_depth >= MAX_LIST_DEPTH) {
        return String("[...]");
    }
    struct Nesting {
        Nesting() { ++list_depth; }
        ~Nesting() { --list_depth; }
        Nesting(const Nesting &) = delete;
        Nesting &operator=(const Nesting &) = delete;
    } nesting;
    String text("[");
    for (int64_t i = 0; i < p_list.size(); ++i) {
        if (i > 0) {
            text += ", ";
        }
        text += p_text(p_list[i]);
    }
    return text + String("]");
}

}  // namespace

// ---- lifetime ----

void Variant::_copy_from(const Variant &p_other) {
    switch (p_other.type) {
        case NIL:
            break;
        case BOOL:
            _data._bool = p_other._data._bool;
            break;
        case INT:
            _data._int = p_other._data._int;
            break;
        case FLOAT:
            _data._float = p_other._data._float;
            break;
        case OBJECT:
            _data._object = p_other._data._object;
            break;
        case STRING:
            new (&_data._string) String(p_other._data._string);
            break;
        case STRING_NAME:
            new (&_data._string_name) StringName(p_other._data._string_name);
            break;
        case ARRAY:
            new (&_data._array) Array(p_other._data._array);
            break;
        case PACKED_INT32_ARRAY:
            new (&_data._packed_int32_array) PackedInt32Array(p_other._data._packed_int32_array);
            break;
        case PACKED_STRING_ARRAY:
            new (&_data._packed_string_array) PackedStringArray(p_other._data._packed_string_array);
            break;
        default:
            break;  // no other type can be held
    }
    type = p_other.type;
}

void Variant::_move_from(Variant &&p_other) noexcept {
    switch (p_other.type) {
        case STRING:
            new (&_data._string) String(std::move(p_other._data._string));
            break;
        case STRING_NAME:
            new (&_data._string_name) StringName(std::move(p_other._data._string_name));
            break;
        case ARRAY:
            new (&_data._array) Array(std::move(p_other._data._array));
            break;
        case PACKED_INT32_ARRAY:
            new (&_data._packed_int32_array)
                PackedInt32Array(std::move(p_other._data._packed_int32_array));
            break;
        case PACKED_STRING_ARRAY:
            new (&_data._packed_string_array)
                PackedStringArray(std::move(p_other._data._packed_string_array));
            break;
        default:
            _copy_from(p_other);  // plain data, cannot throw
            break;
    }
    type = p_other.type;
    p_other.clear();
}

void Variant::clear() {
    switch (type) {
        case STRING:
            _data._string.~String();
            break;
        case STRING_NAME:
            _data._string_name.~StringName();
            break;
        case ARRAY:
            _data._array.~Array();
            break;
        case PACKED_INT32_ARRAY:
            _data._packed_int32_array.~PackedInt32Array();
            break;
        case PACKED_STRING_ARRAY:
            _data._packed_string_array.~PackedStringArray();
            break;
        default:
            break;
    }
    type = NIL;
}

Variant::Variant() {}
Variant::Variant(std::nullptr_t) {}
Variant::Variant(const void *p_native_variant) {
    if (p_native_variant != nullptr) {
        _copy_from(*static_cast<const Variant *>(p_native_variant));
    }
}
Variant::Variant(const Variant &p_other) {
    _copy_from(p_other);
}
Variant::Variant(Variant &&p_other) noexcept {
    _move_from(std::move(p_other));
}
Variant::~Variant() {
    clear();
}

Variant::Variant(bool p_bool) : type(BOOL) {
    _data._bool = p_bool;
}
Variant::Variant(int64_t p_int) : type(INT) {
    _data._int = p_int;
}
Variant::Variant(double p_float) : type(FLOAT) {
    _data._float = p_float;
}
Variant::Variant(const String &p_string) {
    new (&_data._string) String(p_string);
    type = STRING;
}
Variant::Variant(const char *p_string) : Variant(String(p_string)) {}
Variant::Variant(const char16_t *p_string) : Variant(String(p_string)) {}
Variant::Variant(const char32_t *p_string) : Variant(String(p_string)) {}
Variant::Variant(const wchar_t *p_string) : Variant(String(p_string)) {}
Variant::Variant(const StringName &p_string_name) {
    new (&_data._string_name) StringName(p_string_name);
    type = STRING_NAME;
}
Variant::Variant(const Array &p_array) {
    new (&_data._array) Array(p_array);
    type = ARRAY;
}
Variant::Variant(const PackedInt32Array &p_array) {
    new (&_data._packed_int32_array) PackedInt32Array(p_array);
    type = PACKED_INT32_ARRAY;
}
Variant::Variant(const PackedStringArray &p_array) {
    new (&_data._packed_string_array) PackedStringArray(p_array);
    type = PACKED_STRING_ARRAY;
}

Variant &Variant::operator=(const Variant &p_other) {
    if (this != &p_other) {
        Variant copy(p_other);
        clear();
        _move_from(std::move(copy));
    }
    return *this;
}

Variant &Variant::operator=(Variant &&p_other) noexcept {
    if (this != &p_other) {
        clear();
        _move_from(std::move(p_other));
    }
    return *this;
}

Variant Variant::from_engine_object(void *p_engine_object) {
    Variant result;
    result._data._object = p_engine_object;
    result.type = OBJECT;
    return result;
}

void *Variant::get_engine_object() const {
    return type == OBJECT ? _data._object : nullptr;
}

// ---- conversions ----

bool Variant::booleanize() const {
    switch (type) {
        case NIL:
            return false;
        case BOOL:
            return _data._bool;
        case INT:
            return _data._int != 0;
        case FLOAT:
            return _data._float != 0.0;
        case STRING:
            return !_data._string.is_empty();
        case STRING_NAME:
            return !_data._string_name.is_empty();
        case OBJECT:
            return _data._object != nullptr;
        case ARRAY:
            return !_data._array.is_empty();
        case PACKED_INT32_ARRAY:
            return !_data._packed_int32_array.is_empty();
        case PACKED_STRING_ARRAY:
            return !_data._packed_string_array.is_empty();
        default:
            return false;
    }
}

Variant::operator bool() const {
    return booleanize();
}

Variant::operator int64_t() const {
    switch (type) {
        case BOOL:
            return _data._bool ? 1 : 0;
        case INT:
            return _data._int;
        case FLOAT:
            return double_to_int64(_data._float);
        case STRING:
            return _data._string.to_int();
        default:
            return 0;
    }
}

// Narrow integer conversions keep the low bits of the int64 value.
Variant::operator int32_t() const {
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(operator int64_t())));
}
Variant::operator int16_t() const {
    return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint64_t>(operator int64_t())));
}
Variant::operator int8_t() const {
    return static_cast<int8_t>(static_cast<uint8_t>(static_cast<uint64_t>(operator int64_t())));
}
Variant::operator uint64_t() const {
    return static_cast<uint64_t>(operator int64_t());
}
Variant::operator uint32_t() const {
    return static_cast<uint32_t>(static_cast<uint64_t>(operator int64_t()));
}
Variant::operator uint16_t() const {
    return static_cast<uint16_t>(static_cast<uint64_t>(operator int64_t()));
}
Variant::operator uint8_t() const {
    return static_cast<uint8_t>(static_cast<uint64_t>(operator int64_t()));
}

Variant::operator double() const {
    switch (type) {
        case BOOL:
            return _data._bool ? 1.0 : 0.0;
        case INT:
            return static_cast<double>(_data._int);
        case FLOAT:
            return _data._float;
        case STRING:
            return _data._string.to_float();
        default:
            return 0.0;
    }
}

Variant::operator float() const {
    return static_cast<float>(operator double());
}

Variant::operator String() const {
    return stringify();
}

Variant::operator StringName() const {
    if (type == STRING_NAME) {
        return _data._string_name;
    }
    if (type == STRING) {
        return StringName(_data._string);
    }
    return StringName();
}

Variant::operator Array() const {
    switch (type) {
        case ARRAY:
            return _data._array;
        case PACKED_INT32_ARRAY:
            return Array(_data._packed_int32_array);
        case PACKED_STRING_ARRAY:
            return Array(_data._packed_string_array);
        default:
            return Array();
    }
}

Variant::operator PackedInt32Array() const {
    if (type == PACKED_INT32_ARRAY) {
        return _data._packed_int32_array;
    }
    if (type == ARRAY) {
        return PackedInt32Array(_data._array);
    }
    return PackedInt32Array();
}

Variant::operator PackedStringArray() const {
    if (type == PACKED_STRING_ARRAY) {
        return _data._packed_string_array;
    }
    if (type == ARRAY) {
        return PackedStringArray(_data._array);
    }
    return PackedStringArray();
}

// ---- text form ----

String Variant::stringify() const {
    switch (type) {
        case NIL:
            return String("<null>");
        case BOOL:
            return String(_data._bool ? "true" : "false");
        case INT:
            return itos(_data._int);
        case FLOAT:
            return float_to_text(_data._float);
        case STRING:
            return _data._string;
        case STRING_NAME:
            return _data._string_name.get_string();
        case OBJECT:
            if (_data._object == nullptr) {
                return String("<Object#null>");
            }
            return String("<Object#") +
                   uitos(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(_data._object))) +
                   String(">");
        case ARRAY:
            return list_text(_data._array, element_text);
        case PACKED_INT32_ARRAY:
            return list_text(_data._packed_int32_array,
                             [](int32_t p_value) { return itos(p_value); });
        case PACKED_STRING_ARRAY:
            return list_text(_data._packed_string_array, [](const String &p_value) {
                return String("\"") + p_value + String("\"");
            });
        default:
            return String();
    }
}

Variant Variant::duplicate(bool p_deep) const {
    if (type == ARRAY) {
        return Variant(_data._array.duplicate(p_deep));
    }
    return *this;  // every other held type is a value already
}

int64_t Variant::hash() const {
    switch (type) {
        case NIL:
            return 0;
        case BOOL:
            return _data._bool ? 1 : 0;
        case INT:
            return _data._int;
        case FLOAT: {
            const double d = _data._float;
            if (d == std::floor(d) && std::fabs(d) < 9.0e18) {
                return static_cast<int64_t>(d);  // equal to the INT of the same value
            }
            return static_cast<int64_t>(std::hash<double>()(d));
        }
        case STRING:
            return _data._string.hash();
        case STRING_NAME:
            return _data._string_name.hash();
        case OBJECT:
            return static_cast<int64_t>(reinterpret_cast<uintptr_t>(_data._object));
        default: {
            uint64_t h = static_cast<uint64_t>(type);
            const String text = stringify();
            h = h * 31u + static_cast<uint64_t>(text.hash());
            return static_cast<int64_t>(h);
        }
    }
}

// ---- comparison ----

bool Variant::operator==(const Variant &p_other) const {
    const bool numbers =
        (type == INT || type == FLOAT) && (p_other.type == INT || p_other.type == FLOAT);
    if (numbers && type != p_other.type) {
        if (type == INT) {
            return static_cast<double>(_data._int) == p_other._data._float;
        }
        return _data._float == static_cast<double>(p_other._data._int);
    }
    const bool texts = (type == STRING || type == STRING_NAME) &&
                       (p_other.type == STRING || p_other.type == STRING_NAME);
    if (texts && type != p_other.type) {
        const String &a = type == STRING ? _data._string : _data._string_name.get_string();
        const String &b = p_other.type == STRING ? p_other._data._string
                                                 : p_other._data._string_name.get_string();
        return a == b;
    }
    if (type != p_other.type) {
        return false;
    }
    switch (type) {
        case NIL:
            return true;
        case BOOL:
            return _data._bool == p_other._data._bool;
        case INT:
            return _data._int == p_other._data._int;
        case FLOAT:
            return _data._float == p_other._data._float;
        case STRING:
            return _data._string == p_other._data._string;
        case STRING_NAME:
            return _data._string_name == p_other._data._string_name;
        case OBJECT:
            return _data._object == p_other._data._object;
        case ARRAY:
            return _data._array == p_other._data._array;
        case PACKED_INT32_ARRAY:
            return _data._packed_int32_array == p_other._data._packed_int32_array;
        case PACKED_STRING_ARRAY:
            return _data._packed_string_array == p_other._data._packed_string_array;
        default:
            return false;
    }
}

bool Variant::operator!=(const Variant &p_other) const {
    return !(*this == p_other);
}

bool Variant::operator<(const Variant &p_other) const {
    if (type != p_other.type) {
        if ((type == INT || type == FLOAT) && (p_other.type == INT || p_other.type == FLOAT)) {
            return static_cast<double>(*this) < static_cast<double>(p_other);
        }
        return type < p_other.type;
    }
    switch (type) {
        case BOOL:
            return !_data._bool && p_other._data._bool;
        case INT:
            return _data._int < p_other._data._int;
        case FLOAT:
            return _data._float < p_other._data._float;
        case STRING:
            return _data._string < p_other._data._string;
        case STRING_NAME:
            return _data._string_name < p_other._data._string_name;
        case OBJECT:
            return std::less<void *>()(_data._object, p_other._data._object);
        case ARRAY: {
            const int64_t n = std::min(_data._array.size(), p_other._data._array.size());
            for (int64_t i = 0; i < n; ++i) {
                if (_data._array[i] != p_other._data._array[i]) {
                    return _data._array[i] < p_other._data._array[i];
                }
            }
            return _data._array.size() < p_other._data._array.size();
        }
        default:
            return false;
    }
}

// ---- type names and conversion rules ----

String Variant::get_type_name(Variant::Type p_type) {
    static const char *const names[VARIANT_MAX] = {
        "Nil",
        "bool",
        "int",
        "float",
        "String",
        "Vector2",
        "Vector2i",
        "Rect2",
        "Rect2i",
        "Vector3",
        "Vector3i",
        "Transform2D",
        "Vector4",
        "Vector4i",
        "Plane",
        "Quaternion",
        "AABB",
        "Basis",
        "Transform3D",
        "Projection",
        "Color",
        "StringName",
        "NodePath",
        "RID",
        "Object",
        "Callable",
        "Signal",
        "Dictionary",
        "Array",
        "PackedByteArray",
        "PackedInt32Array",
        "PackedInt64Array",
        "PackedFloat32Array",
        "PackedFloat64Array",
        "PackedStringArray",
        "PackedVector2Array",
        "PackedVector3Array",
        "PackedColorArray",
        "PackedVector4Array",
    };
    if (p_type < 0 || p_type >= VARIANT_MAX) {
        return String();
    }
    return String(names[p_type]);
}

namespace {

bool is_packed_array(Variant::Type p_type) {
    return p_type >= Variant::PACKED_BYTE_ARRAY && p_type <= Variant::PACKED_VECTOR4_ARRAY;
}

// The conversions both modes allow, beyond the ones that only the lenient mode allows.
bool convertible_common(Variant::Type p_from, Variant::Type p_to) {
    using V = Variant;
    switch (p_to) {
        case V::VECTOR2:
            return p_from == V::VECTOR2I;
        case V::VECTOR2I:
            return p_from == V::VECTOR2;
        case V::RECT2:
            return p_from == V::RECT2I;
        case V::RECT2I:
            return p_from == V::RECT2;
        case V::VECTOR3:
            return p_from == V::VECTOR3I;
        case V::VECTOR3I:
            return p_from == V::VECTOR3;
        case V::VECTOR4:
            return p_from == V::VECTOR4I;
        case V::VECTOR4I:
            return p_from == V::VECTOR4;
        case V::TRANSFORM2D:
            return p_from == V::TRANSFORM3D;
        case V::QUATERNION:
            return p_from == V::BASIS;
        case V::BASIS:
            return p_from == V::QUATERNION;
        case V::TRANSFORM3D:
            return p_from == V::TRANSFORM2D || p_from == V::QUATERNION || p_from == V::BASIS ||
                   p_from == V::PROJECTION;
        case V::PROJECTION:
            return p_from == V::TRANSFORM3D;
        case V::COLOR:
            return p_from == V::STRING || p_from == V::INT;
        case V::STRING_NAME:
            return p_from == V::STRING;
        case V::NODE_PATH:
            return p_from == V::STRING;
        case V::RID:
            return p_from == V::OBJECT;
        case V::OBJECT:
            return p_from == V::NIL;
        case V::ARRAY:
            return is_packed_array(p_from);
        default:
            if (is_packed_array(p_to)) {
                return p_from == V::ARRAY;
            }
            return false;
    }
}

bool valid_types(Variant::Type p_from, Variant::Type p_to) {
    return p_from >= 0 && p_from < Variant::VARIANT_MAX && p_to >= 0 && p_to < Variant::VARIANT_MAX;
}

// The strict mode leaves out the conversions from text to numbers and the text form of most values.
bool convertible(Variant::Type p_from, Variant::Type p_to, bool p_strict) {
    using V = Variant;
    if (!valid_types(p_from, p_to)) {
        return false;
    }
    if (p_from == p_to || p_to == V::NIL) {
        return true;
    }
    if (p_from == V::NIL) {
        return p_to == V::OBJECT;
    }
    switch (p_to) {
        case V::BOOL:
            return p_from == V::INT || p_from == V::FLOAT || (!p_strict && p_from == V::STRING);
        case V::INT:
            return p_from == V::BOOL || p_from == V::FLOAT || (!p_strict && p_from == V::STRING);
        case V::FLOAT:
            return p_from == V::BOOL || p_from == V::INT || (!p_strict && p_from == V::STRING);
        case V::STRING:
            if (p_strict) {
                return p_from == V::NODE_PATH || p_from == V::STRING_NAME;
            }
            return p_from != V::OBJECT;  // every other value has a text form
        default:
            return convertible_common(p_from, p_to);
    }
}

}  // namespace

bool Variant::can_convert(Variant::Type p_from, Variant::Type p_to) {
    return convertible(p_from, p_to, false);
}

bool Variant::can_convert_strict(Variant::Type p_from, Variant::Type p_to) {
    return convertible(p_from, p_to, true);
}

}  // namespace godot
