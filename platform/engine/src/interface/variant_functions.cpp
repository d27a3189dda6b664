// The Variant interface functions: making, copying and destroying Variants in the caller's 24
// bytes, their type, truth, text, hash and operators, conversion to and from the plain values of
// each type, and reading and writing elements of the containers (indexed, keyed, named).
// "Uninitialized" destinations are placement-constructed, and so are the results of duplicate and
// stringify, as the engine does; every body is guarded.
#include "host.hpp"
#include "interface/groups.hpp"
#include "values/variant.hpp"

#include <gdextension_interface.h>

#include <new>
#include <string>
#include <utility>

namespace orvane {
namespace engine {
namespace interface {
namespace {

using values::Array;
using values::Dictionary;
using values::PackedArray;
using values::String;
using values::StringName;
using values::Variant;

// The mutable overload passes a null pointer through unchanged, so its callers (variant_destroy,
// run_set and internal_pointer) test the pointer themselves before they dereference the result.
Variant *as_variant(GDExtensionVariantPtr p_variant) {
    return static_cast<Variant *>(p_variant);
}
// The const overload never yields a null reference: a null pointer reads as one shared NIL
// Variant. The readers below can therefore call methods on the result at once, and a missing key,
// operand or value simply behaves as NIL.
const Variant &as_variant(GDExtensionConstVariantPtr p_variant) {
    static const Variant kNil;
    return p_variant == nullptr ? kNil : *static_cast<const Variant *>(p_variant);
}

// The type arrives as an enum across a C interface and may hold a number outside the enumerators.
// VARIANT_MAX is the count, not a type, hence the strict upper bound. Callers test this before
// using a type as a table index or handing it to Variant's static functions.
bool is_variant_type(GDExtensionVariantType p_type) {
    return p_type >= GDEXTENSION_VARIANT_TYPE_NIL && p_type < GDEXTENSION_VARIANT_TYPE_VARIANT_MAX;
}

// Output flags are optional: a null r_flag is skipped, which lets run_get and run_set serve
// functions that have no out-of-bounds flag by passing nullptr.
void set_flag(GDExtensionBool *r_flag, bool p_value) {
    if (r_flag != nullptr) {
        *r_flag = p_value ? 1 : 0;
    }
}

// Placement-constructs p_value (moved) in r_dest, if there is one.
void place(GDExtensionUninitializedVariantPtr r_dest, Variant &&p_value) {
    // Without a destination the value is dropped by its owner as usual, and nothing is reported.
    if (r_dest != nullptr) {
        // The destination is raw memory, so the Variant is constructed rather than assigned;
        // assignment would treat leftover bytes as a live value. For the same reason a Variant
        // already living there is not destroyed first.
        new (r_dest) Variant(std::move(p_value));
    }
}

// Copies p_src straight into the caller's storage through try_copy, whose false result is reported
// as lack of memory instead of going through place. A null source yields a copy of NIL, while a
// null destination is an error.
void variant_new_copy(GDExtensionUninitializedVariantPtr r_dest, GDExtensionConstVariantPtr p_src) {
    guarded("variant_new_copy", [&]() {
        if (r_dest == nullptr) {
            report_error("variant_new_copy: no destination Variant.");
            return;
        }
        if (!Variant::try_copy(r_dest, as_variant(p_src))) {
            report_error("variant_new_copy: out of memory.");
        }
    });
}

void variant_new_nil(GDExtensionUninitializedVariantPtr r_dest) {
    guarded("variant_new_nil", [&]() { place(r_dest, Variant()); });
}

// Runs the destructor only and frees no storage, because the bytes belong to the caller. It must
// run once for each constructed Variant; afterwards the bytes count as uninitialized again and may
// be handed to one of the constructing functions. A null pointer is ignored.
void variant_destroy(GDExtensionVariantPtr p_self) {
    guarded("variant_destroy", [&]() {
        if (p_self != nullptr) {
            as_variant(p_self)->~Variant();
        }
    });
}

// Computes into a local result first and constructs r_return once at the end, so the destination
// receives a live Variant whether the operator applied, was out of range or the evaluation was cut
// short. The caller can then destroy r_return without looking at r_valid.
void variant_evaluate(GDExtensionVariantOperator p_op, GDExtensionConstVariantPtr p_a,
                      GDExtensionConstVariantPtr p_b, GDExtensionUninitializedVariantPtr r_return,
                      GDExtensionBool *r_valid) {
    set_flag(r_valid, false);
    // Lives outside the guarded body so that the code after it can tell whether r_return has
    // already been constructed.
    bool constructed = false;
    guarded("variant_evaluate", [&]() {
        Variant result;
        bool valid = false;
        // An operator outside the enum skips evaluation, leaving result as NIL and valid as false.
        // OP_MAX is the count of operators and is itself rejected.
        if (p_op >= GDEXTENSION_VARIANT_OP_EQUAL && p_op < GDEXTENSION_VARIANT_OP_MAX) {
            Variant::evaluate(p_op, as_variant(p_a), as_variant(p_b), result, valid);
        }
        place(r_return, std::move(result));
        // Set straight after the placement, so that nothing later in the body can lead to a second
        // construction over a live Variant.
        constructed = true;
        set_flag(r_valid, valid);
    });
    // Reached with constructed still false only if the body ended before placing its result; NIL
    // then fills the destination, and r_valid keeps the false it was given at the start.
    if (!constructed) {
        place(r_return, Variant());
    }
}

// --- Elements: indexed (integer position), keyed (Dictionary key), named (StringName). ---

// What the packed array element type takes from a Variant, as the engine's indexed setters
// accept it: numbers for the number arrays, the exact type otherwise.
template <typename T>
bool element_from(const Variant &p_value, T &r_element) {
    // The type is tested before any conversion, and r_element is written only on success, so a
    // refused value leaves it as it was.
    const GDExtensionVariantType type = p_value.get_type();
    if constexpr (std::is_integral_v<T>) {
        // An integer element takes a float as well as an int, but not a bool or a text: a bool
        // Variant has its own type and is refused here.
        if (type != GDEXTENSION_VARIANT_TYPE_INT && type != GDEXTENSION_VARIANT_TYPE_FLOAT) {
            return false;
        }
        // Wraps to the element width as the engine's store does.
        r_element = static_cast<T>(static_cast<uint64_t>(p_value.to_int()));
        return true;
    } else if constexpr (std::is_floating_point_v<T>) {
        // Ints are accepted too, so storing the int 2 in a float array stores 2.0. For a 32-bit
        // element the cast narrows the double and may round it.
        if (type != GDEXTENSION_VARIANT_TYPE_INT && type != GDEXTENSION_VARIANT_TYPE_FLOAT) {
            return false;
        }
        r_element = static_cast<T>(p_value.to_float());
        return true;
    } else {
        // No conversion is tried for the remaining element types: the Variant must hold exactly
        // the type that VariantTypeOf names for T, which is also what makes the get call below it
        // match the stored value.
        if (p_value.get_type() != values::VariantTypeOf<T>::value) {
            return false;
        }
        r_element = p_value.get<T>();
        return true;
    }
}

// The reverse of element_from: narrow numbers are widened to the 64-bit int and double that a
// Variant is built from, so a uint8_t element of 200 reads back as the int 200. Other element
// types go into the Variant as they are.
template <typename T>
Variant element_to(const T &p_element) {
    if constexpr (std::is_integral_v<T>) {
        return Variant(static_cast<int64_t>(p_element));
    } else if constexpr (std::is_floating_point_v<T>) {
        return Variant(static_cast<double>(p_element));
    } else {
        return Variant(p_element);
    }
}

// The result shared by all element access. Invalid covers a wrong container, key or value and a
// refused store, while out_of_bounds means the container was right but the position was not there;
// run_get and run_set turn the two into separate flags.
enum class Access { ok, invalid, out_of_bounds };

template <typename T>
Access packed_get(const PackedArray<T> &p_array, int64_t p_index, Variant &r_value) {
    // Negative indexes count from the end. With 3 elements the valid range is -3 to 2: -1 becomes
    // 2 and -3 becomes 0, while -4 and 3 are out of bounds. The test has to come first, since the
    // sum below would still be negative for -4.
    if (p_index < -p_array.size() || p_index >= p_array.size()) {
        return Access::out_of_bounds;
    }
    r_value = element_to(p_array[p_index < 0 ? p_index + p_array.size() : p_index]);
    return Access::ok;
}

template <typename T>
Access packed_set(PackedArray<T> &p_array, int64_t p_index, const Variant &p_value) {
    // The value is converted before the index is looked at, so a mistyped value with a bad index
    // gives invalid, not out_of_bounds. The array is untouched in both cases.
    T element{};
    if (!element_from(p_value, element)) {
        return Access::invalid;
    }
    // The same range as in packed_get: for size 3 an index of -2 writes element 1. An index equal
    // to the size is refused, so a store never grows the array.
    if (p_index < -p_array.size() || p_index >= p_array.size()) {
        return Access::out_of_bounds;
    }
    // The array's own set may fail even for a valid index; that is reported as lack of memory and
    // handed back as invalid, so the caller does not take the value as stored.
    if (!p_array.set(p_index < 0 ? p_index + p_array.size() : p_index, element)) {
        report_error("variant_set_indexed: out of memory.");
        return Access::invalid;
    }
    return Access::ok;
}

// Calls p_action with the packed array the Variant holds; invalid for another type.
// clang-format off
#define ORVANE_VARIANT_PACKED_TYPES(X) \
    X(PackedByteArray) \
    X(PackedInt32Array) \
    X(PackedInt64Array) \
    X(PackedFloat32Array) \
    X(PackedFloat64Array) \
    X(PackedStringArray) \
    X(PackedVector2Array) \
    X(PackedVector3Array) \
    X(PackedColorArray) \
    X(PackedVector4Array)
// clang-format on

template <typename V, typename Action>
Access with_packed(V &p_variant, Action &&p_action) {
// Each expansion asks the Variant for one packed type and returns from with_packed on the first
// match. V may be const or not, and auto *array follows it, so this one function serves both
// packed_get and packed_set. A new packed type needs an entry in the list above to be reachable by
// index.
#define ORVANE_TRY_PACKED(m_type)                                     \
    if (auto *array = p_variant.template get_ptr<values::m_type>()) { \
        return p_action(*array);                                      \
    }
    ORVANE_VARIANT_PACKED_TYPES(ORVANE_TRY_PACKED)
#undef ORVANE_TRY_PACKED
    return Access::invalid;
}

// Tries each container the Variant may hold, in turn. Array, String and the packed arrays treat
// p_index as a position that may count from the end; a Dictionary treats it as a key. A Variant
// that holds none of these falls through to with_packed and comes back invalid.
Access get_indexed(const Variant &p_self, int64_t p_index, Variant &r_value) {
    if (const Array *array = p_self.get_array()) {
        const int64_t size = array->size();
        // For an Array of 4 elements, -4 to 3 pass and -1 reads element 3. An empty Array refuses
        // every index, as no number is both at least 0 and below 0.
        if (p_index < -size || p_index >= size) {
            return Access::out_of_bounds;
        }
        r_value = array->get(p_index < 0 ? p_index + size : p_index);
        return Access::ok;
    }
    if (const Dictionary *dictionary = p_self.get_dictionary()) {
        // The index becomes an int key and is not counted from the end: -1 looks for the key -1. A
        // missing key is out_of_bounds here, whereas get_keyed calls the same miss invalid.
        const Variant *value = dictionary->getptr(Variant(p_index));
        if (value == nullptr) {
            return Access::out_of_bounds;
        }
        r_value = *value;
        return Access::ok;
    }
    if (const String *text = p_self.get_string()) {
        const int64_t length = text->length();
        if (p_index < -length || p_index >= length) {
            return Access::out_of_bounds;
        }
        // A text yields a new one-character String and not a character code. For a length of 5,
        // index -2 reads the character at position 3.
        r_value = Variant(String::chr((*text)[p_index < 0 ? p_index + length : p_index]));
        return Access::ok;
    }
    return with_packed(p_self,
                       [&](const auto &p_array) { return packed_get(p_array, p_index, r_value); });
}

// The writing twin of get_indexed, with one difference: a String has no branch here, so it falls
// through to with_packed and is reported as invalid. Texts can be read by index but not changed.
Access set_indexed(Variant &p_self, int64_t p_index, const Variant &p_value) {
    if (Array *array = p_self.get_array()) {
        const int64_t size = array->size();
        // The range is checked before the value, the opposite order to packed_set: a bad index on
        // an Array is out_of_bounds whatever the value is.
        if (p_index < -size || p_index >= size) {
            return Access::out_of_bounds;
        }
        // The array refuses (with its own error line) a read-only change or a mistyped value.
        return array->set(p_index < 0 ? p_index + size : p_index, p_value) ? Access::ok
                                                                           : Access::invalid;
    }
    if (Dictionary *dictionary = p_self.get_dictionary()) {
        // A Dictionary has no bounds, so the int is passed on as a key without a range test; a
        // false from set is the only failure and becomes invalid.
        return dictionary->set(Variant(p_index), p_value) ? Access::ok : Access::invalid;
    }
    return with_packed(p_self,
                       [&](auto &p_array) { return packed_set(p_array, p_index, p_value); });
}

// Works on a Dictionary alone; an Array with an integer key is invalid here, and only get_any
// sends such a key on to get_indexed. The found value is copied out, so r_value does not depend on
// the pointer into the Dictionary afterwards.
Access get_keyed(const Variant &p_self, const Variant &p_key, Variant &r_value) {
    if (const Dictionary *dictionary = p_self.get_dictionary()) {
        const Variant *value = dictionary->getptr(p_key);
        // A null pointer means the key is absent. It is kept apart from a key whose stored value
        // is NIL, which gives ok with a NIL result.
        if (value == nullptr) {
            return Access::invalid;
        }
        r_value = *value;
        return Access::ok;
    }
    return Access::invalid;
}

// The same restriction as get_keyed: a Variant that is not a Dictionary is invalid and stays
// unchanged, and a store the Dictionary refuses is invalid too.
Access set_keyed(Variant &p_self, const Variant &p_key, const Variant &p_value) {
    if (Dictionary *dictionary = p_self.get_dictionary()) {
        return dictionary->set(p_key, p_value) ? Access::ok : Access::invalid;
    }
    return Access::invalid;
}

// Variant::get / set with a key of any type: a Dictionary uses it as its key, an integer
// indexes the other containers.
bool is_number(const Variant &p_key) {
    return p_key.get_type() == GDEXTENSION_VARIANT_TYPE_INT ||
           p_key.get_type() == GDEXTENSION_VARIANT_TYPE_FLOAT;
}

// The Dictionary test must come before the number test. Otherwise a numeric key would go through
// to_int and get_indexed, so a float key would be looked up as an int, and a missing one would
// give out_of_bounds instead of invalid.
Access get_any(const Variant &p_self, const Variant &p_key, Variant &r_value) {
    if (p_self.get_dictionary() != nullptr) {
        return get_keyed(p_self, p_key, r_value);
    }
    if (is_number(p_key)) {
        return get_indexed(p_self, p_key.to_int(), r_value);
    }
    return Access::invalid;
}

// Keeps the same order as get_any, so that a float key written to a Dictionary is stored under the
// key as given and can be found again by get_any.
Access set_any(Variant &p_self, const Variant &p_key, const Variant &p_value) {
    if (p_self.get_dictionary() != nullptr) {
        return set_keyed(p_self, p_key, p_value);
    }
    if (is_number(p_key)) {
        return set_indexed(p_self, p_key.to_int(), p_value);
    }
    return Access::invalid;
}

// A null name reads as a default-constructed StringName, in the way as_variant stands NIL in for a
// null Variant, so the named functions can wrap the result in a Variant key without a check.
const StringName &as_name(GDExtensionConstStringNamePtr p_name) {
    static const StringName kEmpty;
    return p_name == nullptr ? kEmpty : *static_cast<const StringName *>(p_name);
}

// A getter: r_ret is constructed (NIL when the access fails), r_valid tells.
template <typename Get>
void run_get(const char *p_what, GDExtensionUninitializedVariantPtr r_ret, GDExtensionBool *r_valid,
             GDExtensionBool *r_oob, Get &&p_get) {
    // Both flags are cleared before p_get runs, so they hold a defined value from the start.
    set_flag(r_valid, false);
    set_flag(r_oob, false);
    // Declared outside the guarded call because it has to outlive it: p_get fills it and the last
    // line moves it into the caller's memory.
    Variant value;
    const Access access = guarded(p_what, [&]() { return p_get(value); });
    set_flag(r_valid, access == Access::ok);
    set_flag(r_oob, access == Access::out_of_bounds);
    // The only place r_ret is constructed, and it is reached once per call. Whatever p_get left in
    // value after a failure is dropped in favour of a plain NIL, so the caller must destroy r_ret
    // in either case.
    place(r_ret, access == Access::ok ? std::move(value) : Variant());
}

// The counterpart of run_get for writes. It changes p_self in place and constructs nothing.
template <typename Set>
void run_set(const char *p_what, GDExtensionVariantPtr p_self, GDExtensionBool *r_valid,
             GDExtensionBool *r_oob, Set &&p_set) {
    set_flag(r_valid, false);
    set_flag(r_oob, false);
    // A write needs a real target, so null is an error here, unlike the getters, which read it as
    // NIL. Both flags are already false when this returns.
    if (p_self == nullptr) {
        report_error(std::string(p_what) + ": no Variant given.");
        return;
    }
    guarded(p_what, [&]() {
        // The flags are set inside the guarded body, after p_set has returned; if p_set does not
        // finish, they keep the false from above.
        const Access access = p_set(*as_variant(p_self));
        set_flag(r_valid, access == Access::ok);
        set_flag(r_oob, access == Access::out_of_bounds);
    });
}

// Passes nullptr for the out-of-bounds flag, as this function has no such output: reading index 5
// of a 3-element Array only shows as r_valid 0 with a NIL result.
void variant_get(GDExtensionConstVariantPtr p_self, GDExtensionConstVariantPtr p_key,
                 GDExtensionUninitializedVariantPtr r_ret, GDExtensionBool *r_valid) {
    run_get("variant_get", r_ret, r_valid, nullptr, [&](Variant &r_value) {
        return get_any(as_variant(p_self), as_variant(p_key), r_value);
    });
}

void variant_set(GDExtensionVariantPtr p_self, GDExtensionConstVariantPtr p_key,
                 GDExtensionConstVariantPtr p_value, GDExtensionBool *r_valid) {
    run_set("variant_set", p_self, r_valid, nullptr, [&](Variant &p_variant) {
        return set_any(p_variant, as_variant(p_key), as_variant(p_value));
    });
}

// The name is wrapped in a Variant and used as a Dictionary key, so named access goes through
// get_keyed and is invalid for other types.
void variant_get_named(GDExtensionConstVariantPtr p_self, GDExtensionConstStringNamePtr p_key,
                       GDExtensionUninitializedVariantPtr r_ret, GDExtensionBool *r_valid) {
    run_get("variant_get_named", r_ret, r_valid, nullptr, [&](Variant &r_value) {
        return get_keyed(as_variant(p_self), Variant(as_name(p_key)), r_value);
    });
}

void variant_set_named(GDExtensionVariantPtr p_self, GDExtensionConstStringNamePtr p_key,
                       GDExtensionConstVariantPtr p_value, GDExtensionBool *r_valid) {
    run_set("variant_set_named", p_self, r_valid, nullptr, [&](Variant &p_variant) {
        return set_keyed(p_variant, Variant(as_name(p_key)), as_variant(p_value));
    });
}

void variant_get_keyed(GDExtensionConstVariantPtr p_self, GDExtensionConstVariantPtr p_key,
                       GDExtensionUninitializedVariantPtr r_ret, GDExtensionBool *r_valid) {
    run_get("variant_get_keyed", r_ret, r_valid, nullptr, [&](Variant &r_value) {
        return get_keyed(as_variant(p_self), as_variant(p_key), r_value);
    });
}

void variant_set_keyed(GDExtensionVariantPtr p_self, GDExtensionConstVariantPtr p_key,
                       GDExtensionConstVariantPtr p_value, GDExtensionBool *r_valid) {
    run_set("variant_set_keyed", p_self, r_valid, nullptr, [&](Variant &p_variant) {
        return set_keyed(p_variant, as_variant(p_key), as_variant(p_value));
    });
}

// Hands both flags on, so a caller can tell an index past the end (r_valid 0, r_oob 1) from a
// Variant that cannot be indexed (r_valid 0, r_oob 0).
void variant_get_indexed(GDExtensionConstVariantPtr p_self, GDExtensionInt p_index,
                         GDExtensionUninitializedVariantPtr r_ret, GDExtensionBool *r_valid,
                         GDExtensionBool *r_oob) {
    run_get("variant_get_indexed", r_ret, r_valid, r_oob,
            [&](Variant &r_value) { return get_indexed(as_variant(p_self), p_index, r_value); });
}

void variant_set_indexed(GDExtensionVariantPtr p_self, GDExtensionInt p_index,
                         GDExtensionConstVariantPtr p_value, GDExtensionBool *r_valid,
                         GDExtensionBool *r_oob) {
    run_set("variant_set_indexed", p_self, r_valid, r_oob, [&](Variant &p_variant) {
        return set_indexed(p_variant, p_index, as_variant(p_value));
    });
}

// Two answers in one call: r_valid tells whether p_self is a Dictionary, the return value whether
// the key is in it. A missing key gives 0 with r_valid 1, an Array gives 0 with r_valid 0.
GDExtensionBool variant_has_key(GDExtensionConstVariantPtr p_self, GDExtensionConstVariantPtr p_key,
                                GDExtensionBool *r_valid) {
    set_flag(r_valid, false);
    return guarded("variant_has_key", [&]() -> GDExtensionBool {
        const Dictionary *dictionary = as_variant(p_self).get_dictionary();
        if (dictionary == nullptr) {
            return 0;
        }
        set_flag(r_valid, true);
        return dictionary->has(as_variant(p_key)) ? 1 : 0;
    });
}

// --- The value itself. ---

GDExtensionInt variant_hash(GDExtensionConstVariantPtr p_self) {
    return guarded("variant_hash", [&]() -> GDExtensionInt { return as_variant(p_self).hash(); });
}

// The recursion count is accepted for the interface's signature but not used; the result equals
// that of variant_hash.
GDExtensionInt variant_recursive_hash(GDExtensionConstVariantPtr p_self, GDExtensionInt) {
    // The hash already stops at containers that hold themselves.
    return guarded("variant_recursive_hash",
                   [&]() -> GDExtensionInt { return as_variant(p_self).hash(); });
}

GDExtensionBool variant_hash_compare(GDExtensionConstVariantPtr p_self,
                                     GDExtensionConstVariantPtr p_other) {
    return guarded("variant_hash_compare", [&]() -> GDExtensionBool {
        return as_variant(p_self).hash_compare(as_variant(p_other)) ? 1 : 0;
    });
}

GDExtensionBool variant_booleanize(GDExtensionConstVariantPtr p_self) {
    return guarded("variant_booleanize",
                   [&]() -> GDExtensionBool { return as_variant(p_self).booleanize() ? 1 : 0; });
}

// The destination is constructed from raw bytes before p_self is read, so r_ret must not be the
// same storage as p_self, and a live Variant there would be overwritten without being destroyed.
void variant_duplicate(GDExtensionConstVariantPtr p_self, GDExtensionVariantPtr r_ret,
                       GDExtensionBool p_deep) {
    if (r_ret == nullptr) {
        report_error("variant_duplicate: no destination Variant.");
        return;
    }
    // Constructed as NIL outside the guarded body, then assigned inside it. If duplicate does not
    // finish, the caller still has a live Variant that can be destroyed.
    Variant *dest = new (r_ret) Variant();
    guarded("variant_duplicate", [&]() { *dest = as_variant(p_self).duplicate(p_deep != 0); });
}

void variant_stringify(GDExtensionConstVariantPtr p_self, GDExtensionStringPtr r_ret) {
    if (r_ret == nullptr) {
        report_error("variant_stringify: no destination String.");
        return;
    }
    // The same two steps as in variant_duplicate: a default String first, then the assignment, so
    // the destination is a valid String even if stringify does not finish.
    String *dest = new (r_ret) String();
    guarded("variant_stringify", [&]() { *dest = as_variant(p_self).stringify(); });
}

// A null p_self gives the NIL type, through the shared NIL of as_variant.
GDExtensionVariantType variant_get_type(GDExtensionConstVariantPtr p_self) {
    return guarded("variant_get_type",
                   [&]() -> GDExtensionVariantType { return as_variant(p_self).get_type(); });
}

GDObjectInstanceID variant_get_object_instance_id(GDExtensionConstVariantPtr p_self) {
    return guarded("variant_get_object_instance_id",
                   [&]() -> GDObjectInstanceID { return as_variant(p_self).get_object_id(); });
}

void variant_get_type_name(GDExtensionVariantType p_type,
                           GDExtensionUninitializedStringPtr r_name) {
    if (r_name == nullptr) {
        report_error("variant_get_type_name: no destination String.");
        return;
    }
    // Constructed before the type is checked, so an unknown type leaves a default String and not
    // raw bytes. The caller has a String to destroy on every path past the null check.
    String *dest = new (r_name) String();
    guarded("variant_get_type_name", [&]() {
        if (!is_variant_type(p_type)) {
            report_error("variant_get_type_name: " + std::to_string(static_cast<int>(p_type)) +
                         " is not a variant type.");
            return;
        }
        *dest = Variant::type_name(p_type);
    });
}

GDExtensionBool variant_can_convert(GDExtensionVariantType p_from, GDExtensionVariantType p_to) {
    return guarded("variant_can_convert", [&]() -> GDExtensionBool {
        // The range tests come first and the operators short-circuit, so can_convert is only asked
        // about real types; an unknown number on either side answers 0.
        return is_variant_type(p_from) && is_variant_type(p_to) &&
                       Variant::can_convert(p_from, p_to)
                   ? 1
                   : 0;
    });
}

GDExtensionBool variant_can_convert_strict(GDExtensionVariantType p_from,
                                           GDExtensionVariantType p_to) {
    return guarded("variant_can_convert_strict", [&]() -> GDExtensionBool {
        return is_variant_type(p_from) && is_variant_type(p_to) &&
                       Variant::can_convert_strict(p_from, p_to)
                   ? 1
                   : 0;
    });
}

// --- Plain values of each type: from-type and to-type constructors, internal pointers. ---

template <int kType>
void from_type(GDExtensionUninitializedVariantPtr r_variant, GDExtensionTypePtr p_value) {
    // The template parameter is an int because per_type generates its instances from an integer
    // sequence; the cast turns it back into the enum. Each instance thus has its type fixed, which
    // the function pointer's signature has no room to pass.
    constexpr auto type = static_cast<GDExtensionVariantType>(kType);
    if (r_variant == nullptr) {
        report_error("variant from-type constructor: no destination Variant.");
        return;
    }
    guarded("variant from-type constructor", [&]() {
        // A NIL has no plain value to read, so p_value may be null for it without complaint. For
        // other types a null p_value still leaves a constructed NIL in r_variant, along with an
        // error line.
        if (type == GDEXTENSION_VARIANT_TYPE_NIL || p_value == nullptr) {
            new (r_variant) Variant();
            if (type != GDEXTENSION_VARIANT_TYPE_NIL) {
                report_error(std::string("variant from-type constructor (") +
                             Variant::type_name_c(type) + "): no value given.");
            }
            return;
        }
        if (!Variant::construct_from(type, p_value, r_variant)) {
            report_error(std::string("variant from-type constructor (") +
                         Variant::type_name_c(type) + "): out of memory.");
        }
    });
}

template <int kType>
void to_type(GDExtensionUninitializedTypePtr r_value, GDExtensionVariantPtr p_variant) {
    constexpr auto type = static_cast<GDExtensionVariantType>(kType);
    guarded("variant to-type constructor", [&]() {
        // NIL has no plain form to write, so nothing is done for it, and a null destination is
        // passed over silently.
        if (type == GDEXTENSION_VARIANT_TYPE_NIL || r_value == nullptr) {
            return;
        }
        // The cast selects the const overload of as_variant, so a null p_variant is converted as
        // NIL. The mutable overload would give a pointer with no such replacement.
        if (!as_variant(static_cast<GDExtensionConstVariantPtr>(p_variant))
                 .convert_to(type, r_value)) {
            report_error(std::string("variant to-type constructor (") + Variant::type_name_c(type) +
                         "): out of memory.");
        }
    });
}

template <int kType>
void *internal_pointer(GDExtensionVariantPtr p_variant) {
    constexpr auto type = static_cast<GDExtensionVariantType>(kType);
    return guarded("variant internal getter", [&]() -> void * {
        if (p_variant == nullptr) {
            return nullptr;
        }
        Variant &variant = *as_variant(p_variant);
        // The result is an untyped pointer that the caller will read as kType, so the held type
        // must match exactly; no conversion is made, and an int Variant asked for its float gets
        // nullptr and an error line.
        if (variant.get_type() != type) {
            report_error(std::string("variant internal getter (") + Variant::type_name_c(type) +
                         "): the Variant holds " + Variant::type_name_c(variant.get_type()) + ".");
            return nullptr;
        }
        return variant.internal_ptr();
    });
}

// A function template cannot be passed as a template template argument, so this and the next two
// structs wrap the three function families in a class template that per_type can take as Make.
template <int kType>
struct FromType {
    static constexpr GDExtensionVariantFromTypeConstructorFunc value = &from_type<kType>;
};
template <int kType>
struct ToType {
    static constexpr GDExtensionTypeFromVariantConstructorFunc value = &to_type<kType>;
};
template <int kType>
struct InternalPointer {
    static constexpr GDExtensionVariantGetInternalPtrFunc value = &internal_pointer<kType>;
};

// Expands to a table with one entry per type number, in order, so that entry 3 is Make<3>::value
// and the type itself is the index. There is no range check here: function_for must have accepted
// p_type first.
template <typename F, template <int> class Make, int... kTypes>
F per_type(GDExtensionVariantType p_type, std::integer_sequence<int, kTypes...>) {
    static constexpr F kFunctions[] = {Make<kTypes>::value...};
    return kFunctions[p_type];
}

template <typename F, template <int> class Make>
F function_for(const char *p_what, GDExtensionVariantType p_type) {
    return guarded(p_what, [&]() -> F {
        // Guards the table lookup below: a negative number or VARIANT_MAX would index outside the
        // table. Such a type gets an error line and nullptr, which the caller must test before
        // calling.
        if (!is_variant_type(p_type)) {
            report_error(std::string(p_what) + ": " + std::to_string(static_cast<int>(p_type)) +
                         " is not a variant type.");
            return nullptr;
        }
        // The sequence runs from 0 to VARIANT_MAX - 1, exactly the range that is_variant_type
        // accepts, so each accepted type has an entry.
        return per_type<F, Make>(
            p_type, std::make_integer_sequence<int, GDEXTENSION_VARIANT_TYPE_VARIANT_MAX>());
    });
}

GDExtensionVariantFromTypeConstructorFunc get_variant_from_type_constructor(
    GDExtensionVariantType p_type) {
    return function_for<GDExtensionVariantFromTypeConstructorFunc, FromType>(
        "get_variant_from_type_constructor", p_type);
}

GDExtensionTypeFromVariantConstructorFunc get_variant_to_type_constructor(
    GDExtensionVariantType p_type) {
    return function_for<GDExtensionTypeFromVariantConstructorFunc, ToType>(
        "get_variant_to_type_constructor", p_type);
}

GDExtensionVariantGetInternalPtrFunc variant_get_ptr_internal_getter(
    GDExtensionVariantType p_type) {
    return function_for<GDExtensionVariantGetInternalPtrFunc, InternalPointer>(
        "variant_get_ptr_internal_getter", p_type);
}

}  // namespace

// Finds one of this group's functions by its interface name. The table is static, so it is built
// once and reused by later lookups.
GDExtensionInterfaceFunctionPtr lookup_variant(const char *p_name) {
// The entry's text is the function's own identifier, so renaming a function above also changes the
// name it is found under. The second argument is the interface typedef handed to as_interface and
// has to be the one for that function.
#define ORVANE_ENTRY(m_name, m_type) {#m_name, as_interface<m_type>(&m_name)},
    static const NamedFunction kFunctions[] = {
        ORVANE_ENTRY(variant_new_copy, GDExtensionInterfaceVariantNewCopy) ORVANE_ENTRY(
            variant_new_nil,
            GDExtensionInterfaceVariantNewNil) ORVANE_ENTRY(variant_destroy,
                                                            GDExtensionInterfaceVariantDestroy)
            ORVANE_ENTRY(variant_evaluate, GDExtensionInterfaceVariantEvaluate) ORVANE_ENTRY(
                variant_set,
                GDExtensionInterfaceVariantSet) ORVANE_ENTRY(variant_set_named,
                                                             GDExtensionInterfaceVariantSetNamed)
                ORVANE_ENTRY(variant_set_keyed, GDExtensionInterfaceVariantSetKeyed) ORVANE_ENTRY(
                    variant_set_indexed,
                    GDExtensionInterfaceVariantSetIndexed) ORVANE_ENTRY(variant_get,
                                                                        GDExtensionInterfaceVariantGet)
                    ORVANE_ENTRY(variant_get_named, GDExtensionInterfaceVariantGetNamed) ORVANE_ENTRY(
                        variant_get_keyed,
                        GDExtensionInterfaceVariantGetKeyed) ORVANE_ENTRY(variant_get_indexed,
                                                                          GDExtensionInterfaceVariantGetIndexed)
                        ORVANE_ENTRY(variant_has_key, GDExtensionInterfaceVariantHasKey) ORVANE_ENTRY(
                            variant_hash,
                            GDExtensionInterfaceVariantHash) ORVANE_ENTRY(variant_recursive_hash,
                                                                          GDExtensionInterfaceVariantRecursiveHash)
                            ORVANE_ENTRY(variant_hash_compare, GDExtensionInterfaceVariantHashCompare) ORVANE_ENTRY(
                                variant_booleanize,
                                GDExtensionInterfaceVariantBooleanize)
                                ORVANE_ENTRY(variant_duplicate, GDExtensionInterfaceVariantDuplicate) ORVANE_ENTRY(
                                    variant_stringify, GDExtensionInterfaceVariantStringify)
                                    ORVANE_ENTRY(
                                        variant_get_type,
                                        GDExtensionInterfaceVariantGetType)
                                        ORVANE_ENTRY(
                                            variant_get_object_instance_id,
                                            GDExtensionInterfaceVariantGetObjectInstanceId)
                                            ORVANE_ENTRY(
                                                variant_get_type_name,
                                                GDExtensionInterfaceVariantGetTypeName)
                                                ORVANE_ENTRY(
                                                    variant_can_convert,
                                                    GDExtensionInterfaceVariantCanConvert)
                                                    ORVANE_ENTRY(
                                                        variant_can_convert_strict,
                                                        GDExtensionInterfaceVariantCanConvertStrict)
                                                        ORVANE_ENTRY(
                                                            get_variant_from_type_constructor,
                                                            GDExtensionInterfaceGetVariantFromTypeConstructor)
                                                            ORVANE_ENTRY(
                                                                get_variant_to_type_constructor,
                                                                GDExtensionInterfaceGetVariantToTypeConstructor)
                                                                ORVANE_ENTRY(
                                                                    variant_get_ptr_internal_getter,
                                                                    GDExtensionInterfaceGetVariantGetInternalPtrFunc)};
#undef ORVANE_ENTRY
    return find_named(kFunctions, p_name);
}

}  // namespace interface
}  // namespace engine
}  // namespace orvane
