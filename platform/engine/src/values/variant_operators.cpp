// Variant: hashing, key equality, and the engine's operators.
#include "values/container_type.hpp"
#include "values/variant.hpp"
#include "values/variant_dispatch.hpp"

#include <cmath>
#include <cstring>
#include <limits>

namespace orvane {
namespace engine {
namespace values {

namespace {

// Folds one 64-bit value into a running 32-bit hash and returns the new hash, so calls chain and
// their order matters. The bytes are taken by shifting, lowest first, which makes the result
// independent of the host's byte order.
uint32_t mix(uint32_t p_hash, uint64_t p_value) {
    // FNV-1a over the eight bytes.
    for (int i = 0; i < 8; ++i) {
        p_hash ^= static_cast<uint32_t>((p_value >> (8 * i)) & 0xFFu);
        p_hash *= 16777619u;
    }
    return p_hash;
}

// Gives the bits a float hashes by. Values that same_float calls equal must come out as one
// pattern here, because two equal keys with different hashes would miss each other in a hashed
// lookup. Change the two functions together.
uint64_t float_bits(double p_value) {
    if (std::isnan(p_value)) {
        return 0x7FF8000000000000ull;  // every NaN hashes alike
    }
    // 0.0 == -0.0 is true although their sign bits differ, so the raw bits would give equal keys
    // two hashes.
    if (p_value == 0.0) {
        return 0;  // and so do 0.0 and -0.0
    }
    uint64_t bits = 0;
    std::memcpy(&bits, &p_value, sizeof(bits));
    return bits;
}

// Plain == is false for NaN against NaN, which would make a NaN key impossible to find again. The
// operator == in equal() keeps the usual float rule instead.
bool same_float(double p_a, double p_b) {
    return p_a == p_b || (std::isnan(p_a) && std::isnan(p_b));
}

// The components of a POD math value as floats or integers, for hashing and key comparison.
template <typename T>
constexpr bool is_float_pod() {
    // A type in this list is hashed and compared float by float. A math type missing from both
    // this list and is_int_pod would still compile, but hash() would then mix in its type code
    // alone and all its values would collide.
    return std::is_same_v<T, Vector2> || std::is_same_v<T, Rect2> || std::is_same_v<T, Vector3> ||
           std::is_same_v<T, Transform2D> || std::is_same_v<T, Vector4> ||
           std::is_same_v<T, Plane> || std::is_same_v<T, Quaternion> || std::is_same_v<T, AABB> ||
           std::is_same_v<T, Basis> || std::is_same_v<T, Transform3D> ||
           std::is_same_v<T, Projection> || std::is_same_v<T, Color>;
}
template <typename T>
constexpr bool is_int_pod() {
    // These are hashed over their raw bytes. Equal integers have equal bytes, so nothing like
    // float_bits is needed, and hash_compare can use their own ==.
    return std::is_same_v<T, Vector2i> || std::is_same_v<T, Rect2i> ||
           std::is_same_v<T, Vector3i> || std::is_same_v<T, Vector4i> || std::is_same_v<T, RID>;
}

// Views a math value as a flat run of floats: a Vector3 of 12 bytes gives r_count = 12 / 4 = 3.
// The pointer leads into p_value itself, so the caller must keep that value alive while reading;
// both callers pass a local copy.
template <typename T>
const float *float_components(const T &p_value, std::size_t &r_count) {
    // Checks the size alone. That the members really are floats rests on is_float_pod, which the
    // callers test first.
    static_assert(sizeof(T) % sizeof(float) == 0, "made of floats");
    r_count = sizeof(T) / sizeof(float);
    return reinterpret_cast<const float *>(&p_value);
}

// Null for a StringName too, although it is also text; hash_compare tests for that type
// separately.
const String *text_of(const Variant &p_value) {
    if (p_value.get_type() == GDEXTENSION_VARIANT_TYPE_STRING) {
        return p_value.get_string();
    }
    return nullptr;
}

}  // namespace

// Must agree with hash_compare: whatever that treats as equal has to hash alike here. The reverse
// is not needed. INT 0 and FLOAT 0.0 both end up as mix(h, 0), for example, and hash_compare then
// tells them apart by type.
uint32_t Variant::hash() const {
    uint32_t h = 2166136261u;
    switch (type_) {
        case GDEXTENSION_VARIANT_TYPE_NIL:
            return 0;
        case GDEXTENSION_VARIANT_TYPE_BOOL:
            return load<bool>() ? 1 : 0;
        case GDEXTENSION_VARIANT_TYPE_INT:
            return mix(h, static_cast<uint64_t>(load<int64_t>()));
        case GDEXTENSION_VARIANT_TYPE_FLOAT:
            return mix(h, float_bits(load<double>()));
        case GDEXTENSION_VARIANT_TYPE_STRING:
            return as<String>().hash();
        // A String and a StringName of equal text are the same key to hash_compare, so this hash
        // and the String one above have to give the same number for the same text.
        case GDEXTENSION_VARIANT_TYPE_STRING_NAME:
            return as<StringName>().hash();
        case GDEXTENSION_VARIANT_TYPE_NODE_PATH:
            return as<NodePath>().path().hash();
        case GDEXTENSION_VARIANT_TYPE_OBJECT:
            // Uses the id recorded when the object was stored, so the hash does not need the
            // object to be alive. Null objects have id 0 and all hash alike.
            return mix(h, get_object_id());
        case GDEXTENSION_VARIANT_TYPE_ARRAY:
            return as<Array>().hash();
        case GDEXTENSION_VARIANT_TYPE_DICTIONARY:
            return as<Dictionary>().hash();
        default:
            break;
    }
    // The types left over start from their type code, so that a Vector2 and a Vector2i whose bytes
    // are all zero do not begin from the same state.
    h = mix(h, static_cast<uint64_t>(type_));
    visit_type(type_, [&](auto p_tag) {
        using T = typename decltype(p_tag)::type;
        // Works on a local copy because the payload may sit at an unaligned address; for the heap
        // types this copies the block's value.
        const T value = payload_copy<T>();
        // The lambda is instantiated for every type in the table, so the branches must be if
        // constexpr: float_components or value.size() would not compile for the others. Callable
        // and Signal match no branch and keep the type-only hash, which fits hash_compare treating
        // two of them as equal.
        if constexpr (is_float_pod<T>()) {
            std::size_t count = 0;
            const float *components = float_components(value, count);
            for (std::size_t i = 0; i < count; ++i) {
                h = mix(h, float_bits(static_cast<double>(components[i])));
            }
        } else if constexpr (is_int_pod<T>()) {
            unsigned char bytes[sizeof(T)];
            std::memcpy(bytes, &value, sizeof(T));
            for (unsigned char byte : bytes) {
                h = mix(h, byte);
            }
        } else if constexpr (is_packed_array_type<T>()) {
            for (int64_t i = 0; i < value.size(); ++i) {
                // Multiplying before adding makes the position count, so [1, 2] and [2, 1] go
                // through different sums. Each element is wrapped in a Variant to reuse the rules
                // above, including those for NaN and -0.0. An empty array keeps the type-only
                // hash.
                h = h * 31u + Variant(value[i]).hash();
            }
        }
    });
    return h;
}

// Stricter than operator == on numbers, since INT 1 and FLOAT 1.0 are different keys, but looser
// on NaN, which matches itself. Text is settled first because it is the one case where two
// different type codes can be equal.
bool Variant::hash_compare(const Variant &p_other) const {
    const String *a_text = text_of(*this);
    const String *b_text = text_of(p_other);
    const bool a_name = type_ == GDEXTENSION_VARIANT_TYPE_STRING_NAME;
    const bool b_name = p_other.type_ == GDEXTENSION_VARIANT_TYPE_STRING_NAME;
    if ((a_text != nullptr || a_name) && (b_text != nullptr || b_name)) {
        if (a_name && b_name) {
            return as<StringName>() == p_other.as<StringName>();
        }
        // At least one side is a String here, so the other is brought to a String as well and the
        // characters are compared.
        const String a = a_text != nullptr ? *a_text : as<StringName>().string();
        const String b = b_text != nullptr ? *b_text : p_other.as<StringName>().string();
        return a == b;
    }
    if (type_ != p_other.type_) {
        return false;
    }
    switch (type_) {
        case GDEXTENSION_VARIANT_TYPE_NIL:
            return true;
        case GDEXTENSION_VARIANT_TYPE_FLOAT:
            return same_float(load<double>(), p_other.load<double>());
        case GDEXTENSION_VARIANT_TYPE_OBJECT:
            return load<ObjectData>().object == p_other.load<ObjectData>().object;
        case GDEXTENSION_VARIANT_TYPE_ARRAY: {
            const Array &a = as<Array>();
            const Array &b = p_other.as<Array>();
            // Two handles to the same array are equal without a walk through the elements.
            if (a.is_same(b)) {
                return true;
            }
            if (a.size() != b.size()) {
                return false;
            }
            // Stops endless recursion when an array contains itself. If the guard was not entered,
            // the pair counts as equal at this level and the outer comparison decides by the
            // remaining elements. The guard must stay in scope for the whole loop.
            RecursionGuard guard(a.id());
            if (!guard.entered()) {
                return true;
            }
            for (int64_t i = 0; i < a.size(); ++i) {
                // Recurses with the key rules rather than ==, so [1] and [1.0] are different keys
                // while two arrays holding NaN in the same place can match.
                if (!a[i].hash_compare(b[i])) {
                    return false;
                }
            }
            return true;
        }
        default:
            break;
    }
    bool equal = false;
    // Both sides have the same type code by now, so both payloads can be read as the one T that
    // visit_type picks.
    visit_type(type_, [&](auto p_tag) {
        using T = typename decltype(p_tag)::type;
        const T a = payload_copy<T>();
        const T b = p_other.payload_copy<T>();
        if constexpr (is_float_pod<T>()) {
            std::size_t count = 0;
            const float *ca = float_components(a, count);
            const float *cb = float_components(b, count);
            equal = true;
            // Stops at the first differing component. same_float is used instead of the type's own
            // == so that a vector with a NaN component still equals its copy, in step with
            // float_bits in hash().
            for (std::size_t i = 0; i < count && equal; ++i) {
                equal = same_float(static_cast<double>(ca[i]), static_cast<double>(cb[i]));
            }
        } else if constexpr (std::is_same_v<T, Callable> || std::is_same_v<T, Signal>) {
            equal = true;  // both null
        } else {
            equal = a == b;
        }
    });
    return equal;
}

namespace {

using Op = GDExtensionVariantOperator;

// BOOL is left out on purpose of the rules below: true == 1 and true + 1 are both unsupported
// pairs, not numbers.
bool is_number(GDExtensionVariantType p_type) {
    return p_type == GDEXTENSION_VARIANT_TYPE_INT || p_type == GDEXTENSION_VARIANT_TYPE_FLOAT;
}

bool is_text(GDExtensionVariantType p_type) {
    return p_type == GDEXTENSION_VARIANT_TYPE_STRING ||
           p_type == GDEXTENSION_VARIANT_TYPE_STRING_NAME;
}

// Call it only after is_text has accepted the type. For another type get_ptr returns nullptr,
// which would be dereferenced here.
String text_value(const Variant &p_value) {
    return p_value.get_type() == GDEXTENSION_VARIANT_TYPE_STRING
               ? *p_value.get_string()
               : p_value.get_ptr<StringName>()->string();
}

// Wrapping int arithmetic (through unsigned values).
int64_t wrap(uint64_t p_value) {
    // Signed overflow is undefined in C++, while unsigned arithmetic wraps. Callers compute in
    // uint64_t and convert back here: the largest int64_t plus 1 becomes the smallest, and 2^64 -
    // 1 becomes -1.
    return static_cast<int64_t>(p_value);
}

// The comparison of two values of one type: -1, 0, 1; or 2 when the type has no order.
template <typename T>
int order(const T &p_a, const T &p_b) {
    // Needs nothing but < from T. It returns -1, 0 or 1; the value 2 for unordered is produced in
    // compare, by the branch for floats.
    return p_a < p_b ? -1 : (p_b < p_a ? 1 : 0);
}

// Lexicographic order: the first differing component decides, so (1, 5) comes before (2, 0).
// p_count must be the number of components in V, since that many are read from the address of the
// value.
template <typename V>
int vector_order(const V &p_a, const V &p_b, int p_count) {
    // The component type follows from the declared type of x: float for the float vectors, int32_t
    // for the integer ones.
    const auto *a = reinterpret_cast<
        const std::conditional_t<std::is_same_v<decltype(p_a.x), float>, float, int32_t> *>(&p_a);
    const auto *b = reinterpret_cast<const std::remove_pointer_t<decltype(a)> *>(&p_b);
    for (int i = 0; i < p_count; ++i) {
        if (a[i] != b[i]) {
            return a[i] < b[i] ? -1 : 1;
        }
    }
    return 0;
}

// Ordering for < <= > >=: false when the pair has none.
bool compare(const Variant &p_a, const Variant &p_b, int &r_order) {
    // A return of false means the pair has no order at all and the operator is unsupported. A
    // return of true with r_order 2 means a supported pair that is unordered because of NaN.
    // Callers have to handle both.
    const GDExtensionVariantType a = p_a.get_type();
    const GDExtensionVariantType b = p_b.get_type();
    if (is_number(a) && is_number(b)) {
        if (a == GDEXTENSION_VARIANT_TYPE_INT && b == GDEXTENSION_VARIANT_TYPE_INT) {
            // Two ints are compared as ints, because a double cannot hold every int64_t beyond
            // 2^53 exactly. A mixed pair goes through double.
            r_order = order(p_a.get<int64_t>(), p_b.get<int64_t>());
        } else {
            const double x = p_a.to_float();
            const double y = p_b.to_float();
            r_order = x < y ? -1 : (y < x ? 1 : (x == y ? 0 : 2));  // NaN: unordered
        }
        return true;
    }
    if (a == GDEXTENSION_VARIANT_TYPE_STRING && b == GDEXTENSION_VARIANT_TYPE_STRING) {
        r_order = order(*p_a.get_string(), *p_b.get_string());
        return true;
    }
    if (a == GDEXTENSION_VARIANT_TYPE_STRING_NAME && b == GDEXTENSION_VARIANT_TYPE_STRING_NAME) {
        r_order = order(*p_a.get_ptr<StringName>(), *p_b.get_ptr<StringName>());
        return true;
    }
    // A String against a StringName ends here without an order, although equal() does accept that
    // pair.
    if (a != b) {
        return false;
    }
    switch (a) {
        case GDEXTENSION_VARIANT_TYPE_BOOL:
            r_order = order(p_a.get<bool>(), p_b.get<bool>());
            return true;
        case GDEXTENSION_VARIANT_TYPE_VECTOR2:
            r_order = vector_order(p_a.get<Vector2>(), p_b.get<Vector2>(), 2);
            return true;
        case GDEXTENSION_VARIANT_TYPE_VECTOR2I:
            r_order = vector_order(p_a.get<Vector2i>(), p_b.get<Vector2i>(), 2);
            return true;
        case GDEXTENSION_VARIANT_TYPE_VECTOR3:
            r_order = vector_order(p_a.get<Vector3>(), p_b.get<Vector3>(), 3);
            return true;
        case GDEXTENSION_VARIANT_TYPE_VECTOR3I:
            r_order = vector_order(p_a.get<Vector3i>(), p_b.get<Vector3i>(), 3);
            return true;
        case GDEXTENSION_VARIANT_TYPE_VECTOR4:
            r_order = vector_order(p_a.get<Vector4>(), p_b.get<Vector4>(), 4);
            return true;
        case GDEXTENSION_VARIANT_TYPE_VECTOR4I:
            r_order = vector_order(p_a.get<Vector4i>(), p_b.get<Vector4i>(), 4);
            return true;
        case GDEXTENSION_VARIANT_TYPE_RID:
            r_order = order(p_a.get_ptr<RID>()->id, p_b.get_ptr<RID>()->id);
            return true;
        case GDEXTENSION_VARIANT_TYPE_ARRAY: {
            const Array &x = *p_a.get_array();
            const Array &y = *p_b.get_array();
            const int64_t n = std::min(x.size(), y.size());
            for (int64_t i = 0; i < n; ++i) {
                // Elements that are == are skipped, so the first unequal pair decides: [1, 2] is
                // less than [1, 3]. If that pair has no order, as in [1] against ["a"], the arrays
                // have none either. A NaN element passes its 2 up as the result.
                if (x[i] != y[i]) {
                    int element = 0;
                    if (!compare(x[i], y[i], element)) {
                        return false;
                    }
                    r_order = element;
                    return true;
                }
            }
            // With no difference in the shared part, the shorter array comes first: [1] is less
            // than [1, 0].
            r_order = order(x.size(), y.size());
            return true;
        }
        default:
            return false;
    }
}

// == between two values: false when the pair is not comparable (values of unrelated types).
bool equal(const Variant &p_a, const Variant &p_b, bool &r_equal) {
    // The return value says whether the pair can be compared, r_equal how it came out. r_equal is
    // not written when the result is false, so callers start it at false.
    const GDExtensionVariantType a = p_a.get_type();
    const GDExtensionVariantType b = p_b.get_type();
    // Must come before the a != b test below, which would otherwise reject null against every
    // other type as unsupported.
    if (a == GDEXTENSION_VARIANT_TYPE_NIL || b == GDEXTENSION_VARIANT_TYPE_NIL) {
        // Anything compares with null; an OBJECT holding null (or a freed one) equals it.
        const auto is_null = [](const Variant &p_value) {
            return p_value.is_nil() || (p_value.get_type() == GDEXTENSION_VARIANT_TYPE_OBJECT &&
                                        p_value.get_object() == nullptr);
        };
        r_equal = is_null(p_a) && is_null(p_b);
        return true;
    }
    if (is_number(a) && is_number(b)) {
        if (a == GDEXTENSION_VARIANT_TYPE_INT && b == GDEXTENSION_VARIANT_TYPE_INT) {
            r_equal = p_a.get<int64_t>() == p_b.get<int64_t>();
        } else {
            r_equal = p_a.to_float() == p_b.to_float();
        }
        return true;
    }
    if (is_text(a) && is_text(b)) {
        r_equal = text_value(p_a) == text_value(p_b);
        return true;
    }
    if (a != b) {
        return false;
    }
    switch (a) {
        case GDEXTENSION_VARIANT_TYPE_OBJECT:
            // get_object gives nullptr for a freed object, so a freed object equals a null one and
            // two freed objects equal each other.
            r_equal = p_a.get_object() == p_b.get_object();
            return true;
        case GDEXTENSION_VARIANT_TYPE_ARRAY:
            r_equal = *p_a.get_array() == *p_b.get_array();
            return true;
        case GDEXTENSION_VARIANT_TYPE_DICTIONARY:
            r_equal = *p_a.get_dictionary() == *p_b.get_dictionary();
            return true;
        default:
            break;
    }
    // NIL and OBJECT were handled above, so the type is one of the table's and r_equal is set.
    // Float values use their own == here, not same_float.
    visit_type(a, [&](auto p_tag) {
        using T = typename decltype(p_tag)::type;
        const T x = p_a.get<T>();
        const T y = p_b.get<T>();
        if constexpr (std::is_same_v<T, Callable> || std::is_same_v<T, Signal>) {
            r_equal = true;  // both null
        } else {
            r_equal = x == y;
        }
    });
    return true;
}

// Answers whether p_value is in p_container. False means the container type does not support the
// question, or a text container was asked about something that is not text; r_in is meaningful
// only after true.
bool contains(const Variant &p_container, const Variant &p_value, bool &r_in) {
    switch (p_container.get_type()) {
        case GDEXTENSION_VARIANT_TYPE_STRING:
        case GDEXTENSION_VARIANT_TYPE_STRING_NAME:
            if (!is_text(p_value.get_type())) {
                return false;
            }
            r_in = text_value(p_container).contains(text_value(p_value));
            return true;
        case GDEXTENSION_VARIANT_TYPE_ARRAY:
            r_in = p_container.get_array()->has(p_value);
            return true;
        case GDEXTENSION_VARIANT_TYPE_DICTIONARY:
            r_in = p_container.get_dictionary()->has(p_value);
            return true;
        default:
            break;
    }
    bool handled = false;
    visit_type(p_container.get_type(), [&](auto p_tag) {
        using T = typename decltype(p_tag)::type;
        if constexpr (is_packed_array_type<T>()) {
            const T &packed = *p_container.get_ptr<T>();
            r_in = false;
            handled = true;
            for (int64_t i = 0; i < packed.size() && !r_in; ++i) {
                bool same = false;
                // An element that cannot be compared with p_value counts as not matching rather
                // than as an error, so looking for a String in a packed int array gives a plain
                // false. An int does match an equal float, as with ==.
                r_in = equal(Variant(packed[i]), p_value, same) && same;
            }
        }
    });
    return handled;
}

// Arithmetic on two numbers; false for an invalid pair, with r_result the error text if any.
bool arithmetic(Op p_op, const Variant &p_a, const Variant &p_b, Variant &r_result) {
    const bool ints = p_a.get_type() == GDEXTENSION_VARIANT_TYPE_INT &&
                      p_b.get_type() == GDEXTENSION_VARIANT_TYPE_INT;
    // Two ints stay in integer arithmetic and give an INT, so 7 / 2 is 3. One float is enough to
    // send both through double below, so 7 / 2.0 is 3.5.
    if (ints) {
        const int64_t x = p_a.get<int64_t>();
        const int64_t y = p_b.get<int64_t>();
        const uint64_t ux = static_cast<uint64_t>(x);
        const uint64_t uy = static_cast<uint64_t>(y);
        switch (p_op) {
            case GDEXTENSION_VARIANT_OP_ADD:
                r_result = wrap(ux + uy);
                return true;
            case GDEXTENSION_VARIANT_OP_SUBTRACT:
                r_result = wrap(ux - uy);
                return true;
            case GDEXTENSION_VARIANT_OP_MULTIPLY:
                r_result = wrap(ux * uy);
                return true;
            case GDEXTENSION_VARIANT_OP_DIVIDE:
            case GDEXTENSION_VARIANT_OP_MODULE:
                if (y == 0) {
                    // The text is stored in r_result although the call fails; Variant::evaluate
                    // keeps a String result on failure and passes it on as the message.
                    r_result = String::from_latin1(p_op == GDEXTENSION_VARIANT_OP_DIVIDE
                                                       ? "Division by zero error"
                                                       : "Modulo by zero error");
                    return false;
                }
                // The one quotient that does not fit: 2^63 is one more than the largest int64_t,
                // and the plain division would be undefined behaviour. It wraps back to x, and the
                // remainder is 0.
                if (x == std::numeric_limits<int64_t>::min() && y == -1) {
                    r_result = p_op == GDEXTENSION_VARIANT_OP_DIVIDE ? x : int64_t(0);
                    return true;
                }
                // Division truncates toward zero and the remainder takes the sign of x: -7 / 3 is
                // -2 and -7 % 3 is -1.
                r_result = p_op == GDEXTENSION_VARIANT_OP_DIVIDE ? x / y : x % y;
                return true;
            case GDEXTENSION_VARIANT_OP_POWER:
                r_result =
                    static_cast<int64_t>(std::pow(static_cast<double>(x), static_cast<double>(y)));
                return true;
            default:
                return false;
        }
    }
    const double x = p_a.to_float();
    const double y = p_b.to_float();
    switch (p_op) {
        case GDEXTENSION_VARIANT_OP_ADD:
            r_result = x + y;
            return true;
        case GDEXTENSION_VARIANT_OP_SUBTRACT:
            r_result = x - y;
            return true;
        case GDEXTENSION_VARIANT_OP_MULTIPLY:
            r_result = x * y;
            return true;
        case GDEXTENSION_VARIANT_OP_DIVIDE:
            // No check for zero here, unlike for ints: IEEE division yields an infinity or NaN,
            // and fmod by zero yields NaN, as valid results.
            r_result = x / y;
            return true;
        case GDEXTENSION_VARIANT_OP_MODULE:
            r_result = std::fmod(x, y);
            return true;
        case GDEXTENSION_VARIANT_OP_POWER:
            r_result = std::pow(x, y);
            return true;
        default:
            return false;
    }
}

bool bitwise(Op p_op, int64_t p_a, int64_t p_b, Variant &r_result) {
    const uint64_t ua = static_cast<uint64_t>(p_a);
    const uint64_t ub = static_cast<uint64_t>(p_b);
    switch (p_op) {
        case GDEXTENSION_VARIANT_OP_SHIFT_LEFT:
        case GDEXTENSION_VARIANT_OP_SHIFT_RIGHT:
            // A negative operand fails with a message that reaches the caller through evaluate, in
            // the same way as a division by zero.
            if (p_a < 0 || p_b < 0) {
                r_result = String::from_latin1(
                    "Invalid operands for bit shifting. Only positive operands are supported.");
                return false;
            }
            // Shifting a 64-bit value by 64 or more is undefined in C++, so the result is set to
            // 0, as if every bit had moved out.
            if (p_b >= 64) {
                r_result = int64_t(0);
            } else {
                // The left shift runs on the unsigned value, so 1 << 63 wraps to the smallest
                // int64_t instead of overflowing.
                r_result =
                    p_op == GDEXTENSION_VARIANT_OP_SHIFT_LEFT ? wrap(ua << ub) : wrap(ua >> ub);
            }
            return true;
        case GDEXTENSION_VARIANT_OP_BIT_AND:
            r_result = wrap(ua & ub);
            return true;
        case GDEXTENSION_VARIANT_OP_BIT_OR:
            r_result = wrap(ua | ub);
            return true;
        case GDEXTENSION_VARIANT_OP_BIT_XOR:
            r_result = wrap(ua ^ ub);
            return true;
        default:
            return false;
    }
}

// Returns false for an unsupported pair or a failed operation, with r_result then possibly holding
// an error text. The unary operators read p_a alone and ignore p_b.
bool evaluate_valid(Op p_op, const Variant &p_a, const Variant &p_b, Variant &r_result) {
    const GDExtensionVariantType a = p_a.get_type();
    const GDExtensionVariantType b = p_b.get_type();
    switch (p_op) {
        case GDEXTENSION_VARIANT_OP_EQUAL:
        case GDEXTENSION_VARIANT_OP_NOT_EQUAL: {
            bool same = false;
            if (!equal(p_a, p_b, same)) {
                return false;
            }
            // Both arms are bool, so the Variant becomes a BOOL. NaN != NaN is true, because it is
            // the negation of a valid but false ==.
            r_result = p_op == GDEXTENSION_VARIANT_OP_EQUAL ? same : !same;
            return true;
        }
        case GDEXTENSION_VARIANT_OP_LESS:
        case GDEXTENSION_VARIANT_OP_LESS_EQUAL:
        case GDEXTENSION_VARIANT_OP_GREATER:
        case GDEXTENSION_VARIANT_OP_GREATER_EQUAL: {
            int ordering = 0;
            if (!compare(p_a, p_b, ordering)) {
                return false;
            }
            bool result = false;
            // Without this test the 2 would pass as greater than 0, and > and >= would be true for
            // NaN.
            if (ordering != 2) {  // unordered (NaN): every comparison is false
                switch (p_op) {
                    case GDEXTENSION_VARIANT_OP_LESS:
                        result = ordering < 0;
                        break;
                    case GDEXTENSION_VARIANT_OP_LESS_EQUAL:
                        result = ordering <= 0;
                        break;
                    case GDEXTENSION_VARIANT_OP_GREATER:
                        result = ordering > 0;
                        break;
                    default:
                        result = ordering >= 0;
                        break;
                }
            }
            r_result = result;
            return true;
        }
        case GDEXTENSION_VARIANT_OP_ADD:
            if (is_text(a) && is_text(b)) {
                r_result = text_value(p_a) + text_value(p_b);
                return true;
            }
            if (a == GDEXTENSION_VARIANT_TYPE_ARRAY && b == GDEXTENSION_VARIANT_TYPE_ARRAY) {
                // A shallow copy takes the appended elements, so the left operand keeps its
                // contents; nested containers are not duplicated.
                Array sum = p_a.get_array()->duplicate(false);
                if (!sum.append_array(*p_b.get_array())) {
                    return false;
                }
                r_result = sum;
                return true;
            }
            // Relies on the packed array codes being the last ones in the engine's enum. The if
            // constexpr inside picks the packed types again, and done stays false for a type that
            // is not one.
            if (a == b && a >= GDEXTENSION_VARIANT_TYPE_PACKED_BYTE_ARRAY) {
                bool done = false;
                visit_type(a, [&](auto p_tag) {
                    using T = typename decltype(p_tag)::type;
                    if constexpr (is_packed_array_type<T>()) {
                        T sum = *p_a.get_ptr<T>();
                        if (!sum.append_array(*p_b.get_ptr<T>())) {
                            // The lambda cannot return a failure from this function, so refused
                            // memory leaves as an exception, through evaluate to its caller.
                            throw std::bad_alloc();
                        }
                        r_result = sum;
                        done = true;
                    }
                });
                return done;
            }
            // What is left for + are the numbers, which share the check and the call with the
            // operators below.
            [[fallthrough]];
        case GDEXTENSION_VARIANT_OP_SUBTRACT:
        case GDEXTENSION_VARIANT_OP_MULTIPLY:
        case GDEXTENSION_VARIANT_OP_DIVIDE:
        case GDEXTENSION_VARIANT_OP_POWER:
            return is_number(a) && is_number(b) && arithmetic(p_op, p_a, p_b, r_result);
        case GDEXTENSION_VARIANT_OP_MODULE:
            // A String on the left makes % the format operator, with a right side of whatever
            // type. When formatting fails, r_result keeps what format returned. A StringName on
            // the left is not accepted.
            if (a == GDEXTENSION_VARIANT_TYPE_STRING) {
                bool error = false;
                r_result = p_a.get_string()->format(p_b, &error);
                return !error;
            }
            return is_number(a) && is_number(b) && arithmetic(p_op, p_a, p_b, r_result);
        case GDEXTENSION_VARIANT_OP_NEGATE:
            if (a == GDEXTENSION_VARIANT_TYPE_INT) {
                // Subtracting from an unsigned 0 avoids the overflow of negating the smallest
                // int64_t, which comes out as itself.
                r_result = wrap(uint64_t(0) - static_cast<uint64_t>(p_a.get<int64_t>()));
                return true;
            }
            if (a == GDEXTENSION_VARIANT_TYPE_FLOAT) {
                r_result = -p_a.get<double>();
                return true;
            }
            return false;
        case GDEXTENSION_VARIANT_OP_POSITIVE:
            if (is_number(a)) {
                r_result = p_a;
                return true;
            }
            return false;
        case GDEXTENSION_VARIANT_OP_SHIFT_LEFT:
        case GDEXTENSION_VARIANT_OP_SHIFT_RIGHT:
        case GDEXTENSION_VARIANT_OP_BIT_AND:
        case GDEXTENSION_VARIANT_OP_BIT_OR:
        case GDEXTENSION_VARIANT_OP_BIT_XOR:
            return a == GDEXTENSION_VARIANT_TYPE_INT && b == GDEXTENSION_VARIANT_TYPE_INT &&
                   bitwise(p_op, p_a.get<int64_t>(), p_b.get<int64_t>(), r_result);
        case GDEXTENSION_VARIANT_OP_BIT_NEGATE:
            if (a == GDEXTENSION_VARIANT_TYPE_INT) {
                // Flips all 64 bits, so ~5 is -6.
                r_result = wrap(~static_cast<uint64_t>(p_a.get<int64_t>()));
                return true;
            }
            return false;
        case GDEXTENSION_VARIANT_OP_AND:
            // The logical operators accept every type, since booleanize gives an answer for each,
            // and they store a BOOL rather than one of the operands.
            r_result = p_a.booleanize() && p_b.booleanize();
            return true;
        case GDEXTENSION_VARIANT_OP_OR:
            r_result = p_a.booleanize() || p_b.booleanize();
            return true;
        case GDEXTENSION_VARIANT_OP_XOR:
            r_result = p_a.booleanize() != p_b.booleanize();
            return true;
        case GDEXTENSION_VARIANT_OP_NOT:
            r_result = !p_a.booleanize();
            return true;
        case GDEXTENSION_VARIANT_OP_IN: {
            bool in = false;
            // The operands are swapped: in "a in b" the right one is the container.
            if (!contains(p_b, p_a, in)) {
                return false;
            }
            r_result = in;
            return true;
        }
        default:
            return false;
    }
}

}  // namespace

void Variant::evaluate(GDExtensionVariantOperator p_op, const Variant &p_a, const Variant &p_b,
                       Variant &r_result, bool &r_valid) {
    // The result is built in a local and moved out at the end, so r_result may be the same Variant
    // as p_a or p_b. If evaluation throws, r_result is left as it was.
    Variant result;
    r_valid = evaluate_valid(p_op, p_a, p_b, result);
    // On failure a String is taken to be the error text and kept; anything else is reset so that
    // the caller sees NIL.
    if (!r_valid && result.get_type() != GDEXTENSION_VARIANT_TYPE_STRING) {
        result.clear();
    }
    r_result = std::move(result);
}

bool Variant::operator==(const Variant &p_other) const {
    bool same = false;
    // A pair that cannot be compared, such as an int and a String, counts as unequal here, where
    // evaluate would report it as invalid.
    return equal(*this, p_other, same) && same;
}

bool Variant::operator<(const Variant &p_other) const {
    int ordering = 0;
    // Tests for exactly -1, so an unordered pair with NaN gives false in both directions.
    if (compare(*this, p_other, ordering)) {
        return ordering == -1;
    }
    // Values without an order between them are grouped by type code, so a bool comes before an
    // int. Two values of one type without an order, such as two dictionaries, are not less than
    // each other.
    return type_ < p_other.type_;
}

}  // namespace values
}  // namespace engine
}  // namespace orvane
