// Variant: every operation is a call into the engine.
#include <godot_cpp/variant/variant.hpp>

#include <godot_cpp/godot.hpp>

#include "variant/builtin_bindings.hpp"

#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

namespace godot {

using namespace internal;

namespace {

// Makes the Variant r_variant (uninitialised storage) from a value of type p_type in p_value.
void make_from(GDExtensionVariantType p_type, GDExtensionVariantPtr r_variant,
               const void *p_value) {
    // The table is indexed by the engine's type number, and p_value must point to exactly that
    // type's representation: int64_t for INT, double for FLOAT, GDExtensionBool for BOOL.
    const GDExtensionVariantFromTypeConstructorFunc from = builtins.from_type[p_type];
    if (from == nullptr) {
        report_missing("Variant from a value");
        return;  // the storage stays zero: NIL
    }
    // The engine's function type takes a non-const pointer even for the source value.
    from(r_variant, const_cast<void *>(p_value));
}

// Reads the value out of p_variant, which holds exactly p_type, into r_value (of that type; a
// builtin class's storage is uninitialised).
bool read_as(GDExtensionVariantType p_type, const Variant &p_variant, void *r_value) {
    const GDExtensionTypeFromVariantConstructorFunc to = builtins.to_type[p_type];
    if (to == nullptr) {
        // r_value is left untouched on failure, so the numeric callers set theirs to zero first
        // and can ignore the returned flag.
        report_missing("a value from a Variant");
        return false;
    }
    to(r_value, p_variant._native_ptr());
    return true;
}

int64_t float_to_int(double p_value) {
    // NaN fails both range tests below and would reach the cast, which is undefined for it.
    if (std::isnan(p_value)) {
        return 0;
    }
    // As a double this literal rounds up to 2^63, one more than int64_t can hold, so the test has
    // to be >=. The next double below is 2^63 - 1024, which fits. 1e19 therefore gives the int64_t
    // maximum instead of an undefined cast.
    if (p_value >= 9223372036854775807.0) {
        return std::numeric_limits<int64_t>::max();
    }
    if (p_value <= -9223372036854775808.0) {
        return std::numeric_limits<int64_t>::min();
    }
    // In range by now, so this only cuts the fraction off towards zero: -2.7 gives -2.
    return static_cast<int64_t>(p_value);
}

// The low bits of an int64_t as T, two's complement.
template <typename T>
T low_bits(int64_t p_value) {
    using Unsigned = std::make_unsigned_t<T>;
    // Conversion to an unsigned type is defined as modulo 2^N, and the memcpy then reinterprets
    // the bits without a signed conversion. For int8_t, 300 (0x12C) keeps 0x2C and gives 44, while
    // 200 gives -56.
    const Unsigned bits = static_cast<Unsigned>(static_cast<uint64_t>(p_value));
    T result;
    std::memcpy(&result, &bits, sizeof(result));
    return result;
}

}  // namespace

Variant::Variant() {
    if (gdextension_interface_variant_new_nil != nullptr) {
        gdextension_interface_variant_new_nil(_native_ptr());
    }
}

Variant::Variant(std::nullptr_t) : Variant() {}

Variant::Variant(GDExtensionConstVariantPtr p_native_variant) {
    // A null source is accepted and leaves the storage as it was initialised, a NIL.
    if (gdextension_interface_variant_new_copy != nullptr && p_native_variant != nullptr) {
        gdextension_interface_variant_new_copy(_native_ptr(), p_native_variant);
    }
}

Variant::Variant(const Variant &p_other) : Variant(p_other._native_ptr()) {}

Variant::Variant(Variant &&p_other) noexcept {
    // p_other takes over this object's initial storage and still passes it to the engine in its
    // destructor, so that storage has to be a valid NIL.
    std::swap(opaque, p_other.opaque);
}

Variant::~Variant() {
    if (gdextension_interface_variant_destroy != nullptr) {
        gdextension_interface_variant_destroy(_native_ptr());
    }
}

Variant::Variant(bool p_bool) {
    // The engine reads a GDExtensionBool, so the C++ bool is converted instead of having its
    // address passed.
    const GDExtensionBool value = p_bool ? 1 : 0;
    make_from(GDEXTENSION_VARIANT_TYPE_BOOL, _native_ptr(), &value);
}

Variant::Variant(int64_t p_int) {
    make_from(GDEXTENSION_VARIANT_TYPE_INT, _native_ptr(), &p_int);
}

Variant::Variant(double p_float) {
    make_from(GDEXTENSION_VARIANT_TYPE_FLOAT, _native_ptr(), &p_float);
}

Variant::Variant(const String &p_string) {
    make_from(GDEXTENSION_VARIANT_TYPE_STRING, _native_ptr(), p_string._native_ptr());
}

// Texts need their own overloads: in a direct construction a character pointer would otherwise
// match GDExtensionConstVariantPtr, a const void *, and the text would be read as an engine
// Variant.
Variant::Variant(const char *p_string) : Variant(String(p_string)) {}
Variant::Variant(const char16_t *p_string) : Variant(String(p_string)) {}
Variant::Variant(const char32_t *p_string) : Variant(String(p_string)) {}
Variant::Variant(const wchar_t *p_string) : Variant(String(p_string)) {}

Variant::Variant(const StringName &p_string_name) {
    make_from(GDEXTENSION_VARIANT_TYPE_STRING_NAME, _native_ptr(), p_string_name._native_ptr());
}

Variant::Variant(const Array &p_array) {
    make_from(GDEXTENSION_VARIANT_TYPE_ARRAY, _native_ptr(), p_array._native_ptr());
}

Variant::Variant(const Dictionary &p_dictionary) {
    make_from(GDEXTENSION_VARIANT_TYPE_DICTIONARY, _native_ptr(), p_dictionary._native_ptr());
}

Variant::Variant(const PackedInt32Array &p_array) {
    make_from(GDEXTENSION_VARIANT_TYPE_PACKED_INT32_ARRAY, _native_ptr(), p_array._native_ptr());
}

Variant::Variant(const PackedStringArray &p_array) {
    make_from(GDEXTENSION_VARIANT_TYPE_PACKED_STRING_ARRAY, _native_ptr(), p_array._native_ptr());
}

Variant &Variant::operator=(const Variant &p_other) {
    if (this != &p_other) {
        // The copy is taken before the old value is let go, which matters when p_other lives
        // inside the value being replaced, such as an element of the array held here. After the
        // swap, copy destroys the old value.
        Variant copy(p_other);
        std::swap(opaque, copy.opaque);
    }
    return *this;
}

Variant &Variant::operator=(Variant &&p_other) noexcept {
    if (this != &p_other) {
        // The old value is not destroyed here; it lives on in p_other until that is destroyed or
        // assigned.
        std::swap(opaque, p_other.opaque);
    }
    return *this;
}

// ---- Conversions ----

Variant::operator bool() const {
    // Calls between the scalar conversions cannot loop: this one asks operator int64_t only for an
    // INT, and that one asks operator bool only for a BOOL.
    switch (get_type()) {
        case BOOL: {
            GDExtensionBool value = 0;
            read_as(GDEXTENSION_VARIANT_TYPE_BOOL, *this, &value);
            return value != 0;
        }
        case INT:
            return operator int64_t() != 0;
        case FLOAT:
            // NaN counts as true, since it compares unequal to 0.0.
            return operator double() != 0.0;
        default:
            // Strings, containers and the other types follow the engine's own rule for truth.
            return booleanize();
    }
}

Variant::operator int64_t() const {
    // Only BOOL, INT, FLOAT and STRING give a number. A STRING_NAME is not parsed and gives 0 like
    // the remaining types, even if its text is numeric.
    switch (get_type()) {
        case BOOL:
            return operator bool() ? 1 : 0;
        case INT: {
            int64_t value = 0;
            read_as(GDEXTENSION_VARIANT_TYPE_INT, *this, &value);
            return value;
        }
        case FLOAT:
            // Goes through float_to_int so that NaN and values out of range have a defined result.
            return float_to_int(operator double());
        case STRING:
            return operator String().to_int();
        default:
            return 0;
    }
}

Variant::operator double() const {
    switch (get_type()) {
        case BOOL:
            return operator bool() ? 1.0 : 0.0;
        case INT:
            // Beyond 2^53 not every integer has a double: 9007199254740993 becomes
            // 9007199254740992.
            return static_cast<double>(operator int64_t());
        case FLOAT: {
            double value = 0.0;
            read_as(GDEXTENSION_VARIANT_TYPE_FLOAT, *this, &value);
            return value;
        }
        case STRING:
            return operator String().to_float();
        default:
            return 0.0;
    }
}

Variant::operator int32_t() const {
    // The narrower integers wrap instead of saturating. A FLOAT of 1e10 first becomes the int64_t
    // 10000000000, whose low 32 bits are 1410065408.
    return low_bits<int32_t>(operator int64_t());
}
Variant::operator int16_t() const {
    return low_bits<int16_t>(operator int64_t());
}
Variant::operator int8_t() const {
    return low_bits<int8_t>(operator int64_t());
}
Variant::operator uint64_t() const {
    // An INT of -1 gives 18446744073709551615. A FLOAT is limited to the int64_t range first, so
    // 1e19 gives 9223372036854775807 although uint64_t could hold it.
    return low_bits<uint64_t>(operator int64_t());
}
Variant::operator uint32_t() const {
    return low_bits<uint32_t>(operator int64_t());
}
Variant::operator uint16_t() const {
    return low_bits<uint16_t>(operator int64_t());
}
Variant::operator uint8_t() const {
    return low_bits<uint8_t>(operator int64_t());
}
Variant::operator float() const {
    return static_cast<float>(operator double());
}

Variant::operator String() const {
    switch (get_type()) {
        case STRING:
            // The constructors that take a Variant pointer read exactly their own type, so here
            // and in the conversions below they are used only after the type is known.
            return String(this);
        case STRING_NAME:
            return String(operator StringName());
        default:
            // Any other type yields the engine's text for it, so this conversion does not tell
            // whether the value was a string.
            return stringify();
    }
}

Variant::operator StringName() const {
    switch (get_type()) {
        case STRING_NAME:
            return StringName(this);
        case STRING:
            // Reads a String first and makes the name from it, because StringName(this) would read
            // the storage as a STRING_NAME.
            return StringName(String(this));
        default:
            // Unlike operator String, other types are not turned into text: an INT of 5 gives "5"
            // as a String but an empty StringName.
            return StringName();
    }
}

Variant::operator Array() const {
    switch (get_type()) {
        case ARRAY:
            return Array(this);
        case PACKED_INT32_ARRAY:
            // A packed array is converted into a new Array, so changes to the result do not reach
            // the value in this Variant. The ARRAY case instead gives another reference to the
            // same engine array.
            return Array(PackedInt32Array(this));
        case PACKED_STRING_ARRAY:
            return Array(PackedStringArray(this));
        default:
            return Array();
    }
}

Variant::operator Dictionary() const {
    // There is no conversion from other types; they give a new empty Dictionary, which a caller
    // cannot tell from a stored empty one.
    return get_type() == DICTIONARY ? Dictionary(this) : Dictionary();
}

Variant::operator PackedInt32Array() const {
    switch (get_type()) {
        case PACKED_INT32_ARRAY:
            return PackedInt32Array(this);
        case ARRAY:
            // The engine's constructor converts the elements one by one. A PACKED_STRING_ARRAY
            // does not take this route and gives an empty array.
            return PackedInt32Array(Array(this));
        default:
            return PackedInt32Array();
    }
}

Variant::operator PackedStringArray() const {
    switch (get_type()) {
        case PACKED_STRING_ARRAY:
            return PackedStringArray(this);
        case ARRAY:
            return PackedStringArray(Array(this));
        default:
            return PackedStringArray();
    }
}

// ---- The engine's operations on any value ----

Variant::Type Variant::get_type() const {
    // With no engine function, every value reports NIL, so the conversions above take their
    // default branches.
    if (gdextension_interface_variant_get_type == nullptr) {
        return NIL;
    }
    // The cast relies on Variant::Type having the same numbers as GDExtensionVariantType;
    // get_type_name and the can_convert functions rely on it in the other direction.
    return static_cast<Type>(gdextension_interface_variant_get_type(_native_ptr()));
}

bool Variant::booleanize() const {
    // A missing function answers false without a report, unlike stringify() and duplicate().
    return gdextension_interface_variant_booleanize != nullptr &&
           gdextension_interface_variant_booleanize(_native_ptr()) != 0;
}

String Variant::stringify() const {
    String result;
    if (gdextension_interface_variant_stringify != nullptr) {
        gdextension_interface_variant_stringify(_native_ptr(), result._native_ptr());
    } else {
        report_missing("variant_stringify");
    }
    return result;
}

Variant Variant::duplicate(bool p_deep) const {
    Variant result;
    if (gdextension_interface_variant_duplicate != nullptr) {
        // A deep copy also duplicates nested arrays and dictionaries; a shallow one keeps sharing
        // them with the original.
        gdextension_interface_variant_duplicate(_native_ptr(), result._native_ptr(),
                                                p_deep ? 1 : 0);
    } else {
        report_missing("variant_duplicate");
    }
    return result;
}

void Variant::clear() {
    *this = Variant();
}

int64_t Variant::hash() const {
    return gdextension_interface_variant_hash != nullptr
               ? gdextension_interface_variant_hash(_native_ptr())
               : 0;
}

namespace {

// Serves the three comparisons below. Each passes its own operator to the engine, and a failure of
// any kind reads as false.
bool evaluate(GDExtensionVariantOperator p_op, const Variant &p_a, const Variant &p_b) {
    if (gdextension_interface_variant_evaluate == nullptr) {
        report_missing("variant_evaluate");
        return false;
    }
    Variant result;
    // The engine clears valid when it has no such operator for the two types, and the answer is
    // then false. Both == and != can thus be false for the same pair, so neither may be replaced
    // by the negation of the other.
    GDExtensionBool valid = 0;
    gdextension_interface_variant_evaluate(p_op, p_a._native_ptr(), p_b._native_ptr(),
                                           result._native_ptr(), &valid);
    // The engine returns its answer as a Variant, so it is reduced to a bool here, and only once
    // valid says that it means something.
    return valid != 0 && result.booleanize();
}

}  // namespace

bool Variant::operator==(const Variant &p_other) const {
    return evaluate(GDEXTENSION_VARIANT_OP_EQUAL, *this, p_other);
}

bool Variant::operator!=(const Variant &p_other) const {
    return evaluate(GDEXTENSION_VARIANT_OP_NOT_EQUAL, *this, p_other);
}

bool Variant::operator<(const Variant &p_other) const {
    // For types that the engine cannot order, this is false in both directions, which does not
    // mean that the values are equal.
    return evaluate(GDEXTENSION_VARIANT_OP_LESS, *this, p_other);
}

String Variant::get_type_name(Variant::Type p_type) {
    String result;
    if (gdextension_interface_variant_get_type_name != nullptr) {
        gdextension_interface_variant_get_type_name(static_cast<GDExtensionVariantType>(p_type),
                                                    result._native_ptr());
    } else {
        report_missing("variant_get_type_name");
    }
    return result;
}

bool Variant::can_convert(Variant::Type p_from, Variant::Type p_to) {
    // Judges the pair of types, not a value, by the engine's rules. The conversion operators above
    // follow their own switches, so a true answer here does not promise that they return anything
    // but an empty default.
    return gdextension_interface_variant_can_convert != nullptr &&
           gdextension_interface_variant_can_convert(static_cast<GDExtensionVariantType>(p_from),
                                                     static_cast<GDExtensionVariantType>(p_to)) !=
               0;
}

bool Variant::can_convert_strict(Variant::Type p_from, Variant::Type p_to) {
    // Asks for the engine's narrower set of conversions; as above, a missing function means false.
    return gdextension_interface_variant_can_convert_strict != nullptr &&
           gdextension_interface_variant_can_convert_strict(
               static_cast<GDExtensionVariantType>(p_from),
               static_cast<GDExtensionVariantType>(p_to)) != 0;
}

}  // namespace godot
