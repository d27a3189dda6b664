// Members, indexes and keys of the builtin types through typed pointers, and their constants:
// variant_get_ptr_getter / _setter (the components of the vectors, Color, Quaternion, Plane, the
// position and size of Rect2, Rect2i and AABB), _indexed_getter / _setter (String, Array, the
// packed arrays: a negative index counts from the end; Dictionary: the index is an int key),
// _keyed_getter / _setter / _checker (Dictionary), and variant_get_constant_value (ZERO and ONE of
// the vectors). Values travel in their slots (plain_types.hpp). A member, type or constant the host
// does not have answers nullptr (NIL for a constant) after an error line.
#include "builtins/implementations.hpp"
#include "builtins/plain_types.hpp"
#include "host.hpp"
#include "interface/groups.hpp"
#include "values/variant.hpp"

#include <string>

namespace orvane {
namespace engine {
namespace builtins {
namespace {

using interface::as_interface;
using interface::find_named;
using interface::NamedFunction;
namespace v = values;
using v::Variant;

// A null name becomes empty text, which equals no name in the member table, so a null pointer
// takes the same error path as an unknown name.
std::string name_text(GDExtensionConstStringNamePtr p_name) {
    return p_name == nullptr ? std::string() : static_cast<const v::StringName *>(p_name)->utf8();
}

// ---------------------------------------------------------------------------------------------
// Members

template <typename Base, typename Field, Field Base::*Member>
void get_member(GDExtensionConstTypePtr p_base, GDExtensionTypePtr r_value) noexcept {
    // A null base or result slot makes the call do nothing, without an error line. The field is
    // converted to its slot type first, because the caller's slot can be wider than the field: a
    // float component travels as a double, and an int32_t one as an int64_t.
    if (p_base != nullptr && r_value != nullptr) {
        *static_cast<Slot<Field> *>(r_value) =
            static_cast<Slot<Field>>(static_cast<const Base *>(p_base)->*Member);
    }
}

// The member pointer is a template argument, so each instantiation is a plain function bound to
// one field. That is what lets it be handed out as a C function pointer that needs no name or
// offset at call time.
template <typename Base, typename Field, Field Base::*Member>
void set_member(GDExtensionTypePtr p_base, GDExtensionConstTypePtr p_value) noexcept {
    if (p_base != nullptr && p_value != nullptr) {
        // The slot is read in its own type and from_slot turns it back into the field's type.
        // Reading it directly as Field would take the wrong width wherever the two differ.
        static_cast<Base *>(p_base)->*Member =
            from_slot<Field>(*static_cast<const Slot<Field> *>(p_value));
    }
}

// One row per member. Type and name together are the key, since names such as x occur under
// several types.
struct MemberImpl {
    GDExtensionVariantType type;
    const char *name;
    GDExtensionPtrGetter getter;
    GDExtensionPtrSetter setter;
};

// The text of FIELD becomes the name that callers look up, so renaming the C++ field would also
// change the member name. FIELD_TYPE must be the exact declared type, because a pointer to member
// does not convert as a template argument. The trailing comma belongs to the expansion, so rows
// are written without separators.
#define ORVANE_MEMBER(CODE, BASE, FIELD_TYPE, FIELD)                                             \
    {GDEXTENSION_VARIANT_TYPE_##CODE, #FIELD, &get_member<v::BASE, FIELD_TYPE, &v::BASE::FIELD>, \
     &set_member<v::BASE, FIELD_TYPE, &v::BASE::FIELD>},
// These build on each other: the XYZW form expands to the rows x, y, z and w, all with the same
// field type T.
#define ORVANE_XY(CODE, BASE, T) ORVANE_MEMBER(CODE, BASE, T, x) ORVANE_MEMBER(CODE, BASE, T, y)
#define ORVANE_XYZ(CODE, BASE, T) ORVANE_XY(CODE, BASE, T) ORVANE_MEMBER(CODE, BASE, T, z)
#define ORVANE_XYZW(CODE, BASE, T) ORVANE_XYZ(CODE, BASE, T) ORVANE_MEMBER(CODE, BASE, T, w)

// Only stored fields can stand here, because a row needs a pointer to member; a computed member
// would need its own getter and setter functions. The order of rows does not affect the result, as
// no pair of type and name occurs twice.
const MemberImpl kImplementedMembers[] = {
    // clang-format off
    ORVANE_XY(VECTOR2, Vector2, float)
    ORVANE_XY(VECTOR2I, Vector2i, int32_t)
    ORVANE_XYZ(VECTOR3, Vector3, float)
    ORVANE_XYZ(VECTOR3I, Vector3i, int32_t)
    ORVANE_XYZW(VECTOR4, Vector4, float)
    ORVANE_XYZW(VECTOR4I, Vector4i, int32_t)
    ORVANE_XYZW(QUATERNION, Quaternion, float)
    ORVANE_MEMBER(COLOR, Color, float, r)
    ORVANE_MEMBER(COLOR, Color, float, g)
    ORVANE_MEMBER(COLOR, Color, float, b)
    ORVANE_MEMBER(COLOR, Color, float, a)
    ORVANE_MEMBER(PLANE, Plane, v::Vector3, normal)
    ORVANE_MEMBER(PLANE, Plane, float, d)
    ORVANE_MEMBER(RECT2, Rect2, v::Vector2, position)
    ORVANE_MEMBER(RECT2, Rect2, v::Vector2, size)
    ORVANE_MEMBER(RECT2I, Rect2i, v::Vector2i, position)
    ORVANE_MEMBER(RECT2I, Rect2i, v::Vector2i, size)
    ORVANE_MEMBER(AABB, AABB, v::Vector3, position)
    ORVANE_MEMBER(AABB, AABB, v::Vector3, size)
    // clang-format on
};

#undef ORVANE_XYZW
#undef ORVANE_XYZ
#undef ORVANE_XY
#undef ORVANE_MEMBER

// Finds the row that both the getter and the setter request share. p_function is used only in the
// error line, to tell which of the two requests failed.
const MemberImpl *implemented_member(const char *p_function, GDExtensionVariantType p_type,
                                     GDExtensionConstStringNamePtr p_member) {
    const std::string name = name_text(p_member);
    for (const MemberImpl &member : kImplementedMembers) {
        // The name comparison is by content, since one side is a std::string. Asking for y of
        // VECTOR2 passes over the x row and returns the next one.
        if (member.type == p_type && name == member.name) {
            return &member;
        }
    }
    const std::string what = std::string(Variant::type_name_c(p_type)) + "." + name;
    // Two failures are told apart: a member that find_member knows but that has no row here is
    // reported as unsupported, while a name it does not know for this type is reported as an
    // error. Both end in nullptr.
    if (builtins::find_member(p_type, name) != nullptr) {
        report_unsupported((std::string(p_function) + ": member " + what).c_str());
    } else {
        report_error(std::string(p_function) + ": no member " + what + " in this engine.");
    }
    return nullptr;
}

GDExtensionPtrGetter get_ptr_getter(GDExtensionVariantType p_type,
                                    GDExtensionConstStringNamePtr p_member) {
    return guarded("variant_get_ptr_getter", [&]() -> GDExtensionPtrGetter {
        // The name is resolved here once. The returned function then works on any value of this
        // type without another search, so p_type must match the values it is later called with.
        const MemberImpl *member = implemented_member("variant_get_ptr_getter", p_type, p_member);
        return member != nullptr ? member->getter : nullptr;
    });
}

GDExtensionPtrSetter get_ptr_setter(GDExtensionVariantType p_type,
                                    GDExtensionConstStringNamePtr p_member) {
    return guarded("variant_get_ptr_setter", [&]() -> GDExtensionPtrSetter {
        // Uses the same row as the getter request, so a member found for reading is found for
        // writing as well.
        const MemberImpl *member = implemented_member("variant_get_ptr_setter", p_type, p_member);
        return member != nullptr ? member->setter : nullptr;
    });
}

// ---------------------------------------------------------------------------------------------
// Indexes

// The index in range (negative counts from the end), or -1 after an error line.
int64_t checked_index(int64_t p_index, int64_t p_size) {
    // With a size of 5, index -1 becomes 4 and -5 becomes 0, while -6 becomes -1 and is refused,
    // as is 5. With a size of 0 every index is refused. The sum cannot overflow, because a size is
    // added only to a negative index.
    const int64_t index = p_index < 0 ? p_index + p_size : p_index;
    if (index < 0 || index >= p_size) {
        // The line shows the index as the caller gave it, not the adjusted one, so -6 is reported
        // as -6.
        report_error("Index p_index = " + std::to_string(p_index) +
                     " is out of bounds (size() = " + std::to_string(p_size) + ").");
        // No valid index is negative, so callers need only test for index >= 0.
        return -1;
    }
    return index;
}

void array_get_index(GDExtensionConstTypePtr p_base, GDExtensionInt p_index,
                     GDExtensionTypePtr r_value) noexcept {
    guarded("indexed getter", [&] {
        const v::Array &array = *static_cast<const v::Array *>(p_base);
        const int64_t index = checked_index(p_index, array.size());
        // After a refused index the result keeps what it held. The element is assigned, not
        // constructed, so r_value must already be a live Variant.
        if (index >= 0 && r_value != nullptr) {
            *static_cast<Variant *>(r_value) = array[index];
        }
    });
}

void array_set_index(GDExtensionTypePtr p_base, GDExtensionInt p_index,
                     GDExtensionConstTypePtr p_value) noexcept {
    guarded("indexed setter", [&] {
        v::Array &array = *static_cast<v::Array *>(p_base);
        const int64_t index = checked_index(p_index, array.size());
        // The range check runs before the value pointer is looked at, so a bad index is reported
        // even when p_value is null.
        if (index >= 0 && p_value != nullptr) {
            array.set(index, *static_cast<const Variant *>(p_value));
        }
    });
}

// Serves all packed element types. Numbers are converted to their slot type, while elements such
// as String or Vector2 are assigned to a live value of that kind in r_value.
template <typename T>
void packed_get_index(GDExtensionConstTypePtr p_base, GDExtensionInt p_index,
                      GDExtensionTypePtr r_value) noexcept {
    guarded("indexed getter", [&] {
        const v::PackedArray<T> &array = *static_cast<const v::PackedArray<T> *>(p_base);
        const int64_t index = checked_index(p_index, array.size());
        if (index >= 0 && r_value != nullptr) {
            *static_cast<Slot<T> *>(r_value) = static_cast<Slot<T>>(array[index]);
        }
    });
}

template <typename T>
void packed_set_index(GDExtensionTypePtr p_base, GDExtensionInt p_index,
                      GDExtensionConstTypePtr p_value) noexcept {
    guarded("indexed setter", [&] {
        v::PackedArray<T> &array = *static_cast<v::PackedArray<T> *>(p_base);
        const int64_t index = checked_index(p_index, array.size());
        // The order of the tests matters: the value is read and set is called only after the index
        // and the pointer have passed.
        if (index >= 0 && p_value != nullptr &&
            !array.set(index, from_slot<T>(*static_cast<const Slot<T> *>(p_value)))) {
            // A false from set is turned into an exception, so the failure reaches the guard
            // instead of being lost; this function has no return value to carry it.
            throw std::bad_alloc();
        }
    });
}

// String: one character as a String of length one; setting an empty String removes the
// character, a longer one puts its first character in place.
void string_get_index(GDExtensionConstTypePtr p_base, GDExtensionInt p_index,
                      GDExtensionTypePtr r_value) noexcept {
    guarded("indexed getter", [&] {
        const v::String &text = *static_cast<const v::String *>(p_base);
        const int64_t index = checked_index(p_index, text.length());
        // The character is wrapped in a new String, so the caller receives a String and not a
        // character code. r_value must already hold a live String, since it is assigned to.
        if (index >= 0 && r_value != nullptr) {
            *static_cast<v::String *>(r_value) = v::String::chr(text[index]);
        }
    });
}

void string_set_index(GDExtensionTypePtr p_base, GDExtensionInt p_index,
                      GDExtensionConstTypePtr p_value) noexcept {
    guarded("indexed setter", [&] {
        v::String &text = *static_cast<v::String *>(p_base);
        const int64_t index = checked_index(p_index, text.length());
        // checked_index has already reported a bad index, so nothing more is said here; a null
        // value leaves the text unchanged without an error line.
        if (index < 0 || p_value == nullptr) {
            return;
        }
        const v::String &value = *static_cast<const v::String *>(p_value);
        if (value.is_empty()) {
            // Joins the parts on either side of the index. For "abcd" and index 1 these are "a"
            // and "cd", giving "acd", so the length drops by one and later characters move down.
            text = text.substr(0, index) + text.substr(index + 1);
            return;
        }
        // Writing in place needs the writable buffer; a null one is treated as failed allocation
        // and must be caught before the write.
        char32_t *characters = text.ptrw();
        if (characters == nullptr) {
            throw std::bad_alloc();
        }
        // Only the first character is used and the length stays the same: setting "xyz" at index 1
        // of "abcd" gives "axcd".
        characters[index] = value[0];
    });
}

// Dictionary: the index is an int key.
void dictionary_get_index(GDExtensionConstTypePtr p_base, GDExtensionInt p_index,
                          GDExtensionTypePtr r_value) noexcept {
    guarded("indexed getter", [&] {
        const v::Dictionary &dictionary = *static_cast<const v::Dictionary *>(p_base);
        // The index does not go through checked_index, so -1 means the key -1 and not the last
        // entry. The key is built as an int64_t Variant, so an entry stored under the text "1" is
        // not what index 1 asks for.
        const Variant *value = dictionary.getptr(Variant(static_cast<int64_t>(p_index)));
        if (value == nullptr) {
            // A missing key is an error here and leaves r_value as it was, whereas
            // dictionary_get_key answers NIL without an error line.
            report_error("Dictionary has no key " + std::to_string(p_index) + ".");
            return;
        }
        if (r_value != nullptr) {
            *static_cast<Variant *>(r_value) = *value;
        }
    });
}

void dictionary_set_index(GDExtensionTypePtr p_base, GDExtensionInt p_index,
                          GDExtensionConstTypePtr p_value) noexcept {
    guarded("indexed setter", [&] {
        // A null value pointer changes nothing; it is not taken as a request to store NIL.
        if (p_value != nullptr) {
            // A refusal (read-only, wrong type) reports itself.
            static_cast<v::Dictionary *>(p_base)->set(Variant(static_cast<int64_t>(p_index)),
                                                      *static_cast<const Variant *>(p_value));
        }
    });
}

// One row per type with indexed access. Getter and setter sit together, so a type cannot be
// readable by index without also having a setter.
struct IndexImpl {
    GDExtensionVariantType type;
    GDExtensionPtrIndexedGetter getter;
    GDExtensionPtrIndexedSetter setter;
};

// T is the element type, not the slot type; packed_get_index and packed_set_index derive the slot
// from it. A wrong T would make them read the array as a different PackedArray.
#define ORVANE_PACKED(CODE, T) \
    {GDEXTENSION_VARIANT_TYPE_##CODE, &packed_get_index<T>, &packed_set_index<T>},
const IndexImpl kIndexed[] = {
    // clang-format off
    {GDEXTENSION_VARIANT_TYPE_STRING, &string_get_index, &string_set_index},
    {GDEXTENSION_VARIANT_TYPE_ARRAY, &array_get_index, &array_set_index},
    {GDEXTENSION_VARIANT_TYPE_DICTIONARY, &dictionary_get_index, &dictionary_set_index},
    ORVANE_PACKED(PACKED_BYTE_ARRAY, uint8_t)
    ORVANE_PACKED(PACKED_INT32_ARRAY, int32_t)
    ORVANE_PACKED(PACKED_INT64_ARRAY, int64_t)
    ORVANE_PACKED(PACKED_FLOAT32_ARRAY, float)
    ORVANE_PACKED(PACKED_FLOAT64_ARRAY, double)
    ORVANE_PACKED(PACKED_STRING_ARRAY, v::String)
    ORVANE_PACKED(PACKED_VECTOR2_ARRAY, v::Vector2)
    ORVANE_PACKED(PACKED_VECTOR3_ARRAY, v::Vector3)
    ORVANE_PACKED(PACKED_COLOR_ARRAY, v::Color)
    ORVANE_PACKED(PACKED_VECTOR4_ARRAY, v::Vector4)
    // clang-format on
};
#undef ORVANE_PACKED

// Linear search by type. A type without a row, such as VECTOR2, gives an error line and nullptr,
// even though its members can be reached by name.
const IndexImpl *find_indexed(const char *p_function, GDExtensionVariantType p_type) {
    for (const IndexImpl &impl : kIndexed) {
        if (impl.type == p_type) {
            return &impl;
        }
    }
    report_error(std::string(p_function) + ": " + Variant::type_name_c(p_type) +
                 " has no indexed access in this host.");
    return nullptr;
}

GDExtensionPtrIndexedGetter get_ptr_indexed_getter(GDExtensionVariantType p_type) {
    return guarded("variant_get_ptr_indexed_getter", [&]() -> GDExtensionPtrIndexedGetter {
        // The lookup depends on the type alone; the index is checked later, on each call of the
        // returned function, against the size at that moment.
        const IndexImpl *impl = find_indexed("variant_get_ptr_indexed_getter", p_type);
        return impl != nullptr ? impl->getter : nullptr;
    });
}

GDExtensionPtrIndexedSetter get_ptr_indexed_setter(GDExtensionVariantType p_type) {
    return guarded("variant_get_ptr_indexed_setter", [&]() -> GDExtensionPtrIndexedSetter {
        const IndexImpl *impl = find_indexed("variant_get_ptr_indexed_setter", p_type);
        return impl != nullptr ? impl->setter : nullptr;
    });
}

// ---------------------------------------------------------------------------------------------
// Keys (Dictionary)

void dictionary_set_key(GDExtensionTypePtr p_base, GDExtensionConstTypePtr p_key,
                        GDExtensionConstTypePtr p_value) noexcept {
    // NIL as the type given to variant_from_plain stands for a Variant operand, so key and value
    // are both read as Variants, whatever types they hold.
    guarded("keyed setter", [&] {
        static_cast<v::Dictionary *>(p_base)->set(
            variant_from_plain(GDEXTENSION_VARIANT_TYPE_NIL, p_key),
            variant_from_plain(GDEXTENSION_VARIANT_TYPE_NIL, p_value));
    });
}

void dictionary_get_key(GDExtensionConstTypePtr p_base, GDExtensionConstTypePtr p_key,
                        GDExtensionTypePtr r_value) noexcept {
    guarded("keyed getter", [&] {
        const v::Dictionary &dictionary = *static_cast<const v::Dictionary *>(p_base);
        // getptr gives a pointer to the stored value, or nullptr when the key is absent. It is
        // copied just below, before anything else can change the dictionary.
        const Variant *value =
            dictionary.getptr(variant_from_plain(GDEXTENSION_VARIANT_TYPE_NIL, p_key));
        // An absent key overwrites the result with NIL. A caller that must tell this from a stored
        // NIL has to ask dictionary_has_key.
        if (r_value != nullptr) {
            *static_cast<Variant *>(r_value) = value != nullptr ? *value : Variant();
        }
    });
}

// The signature speaks of Variant pointers, but p_base is read as a Dictionary itself, as in the
// keyed getter and setter. Passing a Variant that holds a Dictionary would be misread.
uint32_t dictionary_has_key(GDExtensionConstVariantPtr p_base,
                            GDExtensionConstVariantPtr p_key) noexcept {
    return guarded("keyed checker", [&]() -> uint32_t {
        return static_cast<const v::Dictionary *>(p_base)->has(
                   variant_from_plain(GDEXTENSION_VARIANT_TYPE_NIL, p_key))
                   ? 1
                   : 0;
    });
}

// Gate shared by the three keyed requests. Dictionary is the one type accepted, so a test takes
// the place of a table; any other type gets the error line and its caller answers nullptr.
bool keyed(const char *p_function, GDExtensionVariantType p_type) {
    if (p_type == GDEXTENSION_VARIANT_TYPE_DICTIONARY) {
        return true;
    }
    report_error(std::string(p_function) + ": " + Variant::type_name_c(p_type) +
                 " has no keyed access in this host.");
    return false;
}

GDExtensionPtrKeyedSetter get_ptr_keyed_setter(GDExtensionVariantType p_type) {
    return guarded("variant_get_ptr_keyed_setter", [&]() -> GDExtensionPtrKeyedSetter {
        return keyed("variant_get_ptr_keyed_setter", p_type) ? &dictionary_set_key : nullptr;
    });
}

GDExtensionPtrKeyedGetter get_ptr_keyed_getter(GDExtensionVariantType p_type) {
    return guarded("variant_get_ptr_keyed_getter", [&]() -> GDExtensionPtrKeyedGetter {
        return keyed("variant_get_ptr_keyed_getter", p_type) ? &dictionary_get_key : nullptr;
    });
}

GDExtensionPtrKeyedChecker get_ptr_keyed_checker(GDExtensionVariantType p_type) {
    return guarded("variant_get_ptr_keyed_checker", [&]() -> GDExtensionPtrKeyedChecker {
        return keyed("variant_get_ptr_keyed_checker", p_type) ? &dictionary_has_key : nullptr;
    });
}

// ---------------------------------------------------------------------------------------------
// Constants

Variant constant_value(GDExtensionVariantType p_type, const std::string &p_name, bool &r_found) {
    // Set first so that each return in the switch counts as a hit; the single exit at the end
    // resets it. The flag is needed because the Variant returned there is an ordinary NIL.
    r_found = true;
    const bool one = p_name == "ONE";
    if (one || p_name == "ZERO") {
        // Both forms of the number are prepared, so float and integer vectors can be
        // brace-initialised without narrowing. ONE for VECTOR3I gives (1, 1, 1), and ZERO for
        // VECTOR2 gives (0, 0).
        const float f = one ? 1.0f : 0.0f;
        const int32_t i = one ? 1 : 0;
        switch (p_type) {
            case GDEXTENSION_VARIANT_TYPE_VECTOR2:
                return Variant(v::Vector2{f, f});
            case GDEXTENSION_VARIANT_TYPE_VECTOR2I:
                return Variant(v::Vector2i{i, i});
            case GDEXTENSION_VARIANT_TYPE_VECTOR3:
                return Variant(v::Vector3{f, f, f});
            case GDEXTENSION_VARIANT_TYPE_VECTOR3I:
                return Variant(v::Vector3i{i, i, i});
            case GDEXTENSION_VARIANT_TYPE_VECTOR4:
                return Variant(v::Vector4{f, f, f, f});
            case GDEXTENSION_VARIANT_TYPE_VECTOR4I:
                return Variant(v::Vector4i{i, i, i, i});
            // A type other than the six vectors leaves the switch and ends as not found, even when
            // the name is ZERO or ONE.
            default:
                break;
        }
    }
    r_found = false;
    return Variant();
}

void get_constant_value(GDExtensionVariantType p_type, GDExtensionConstStringNamePtr p_constant,
                        GDExtensionUninitializedVariantPtr r_ret) noexcept {
    // Without a place for the result there is nothing to construct, so the call ends before any
    // lookup or error line.
    if (r_ret == nullptr) {
        return;
    }
    // r_ret is raw memory, so a Variant is constructed in it before anything can fail. Every later
    // exit, including an exception caught by the guard, then leaves a live NIL there that the
    // caller can destroy. Assigning to the memory without this step would treat garbage as a
    // Variant.
    Variant *result = new (r_ret) Variant();
    guarded("variant_get_constant_value", [&] {
        const std::string name = name_text(p_constant);
        bool found = false;
        Variant value = constant_value(p_type, name, found);
        // As with members, a constant known to find_constant is reported as unsupported and an
        // unknown one as an error. In both cases the result stays the NIL made above.
        if (!found) {
            const std::string what = std::string(Variant::type_name_c(p_type)) + "." + name;
            if (builtins::find_constant(p_type, name) != nullptr) {
                report_unsupported(("variant_get_constant_value: constant " + what).c_str());
            } else {
                report_error("variant_get_constant_value: no constant " + what +
                             " in this engine.");
            }
            return;
        }
        *result = std::move(value);
    });
}

}  // namespace

// Maps interface names to the functions above. Each as_interface names the signature that the
// caller will cast the pointer back to, so it must fit the function in its row. The table lives
// only for the call, which is enough because a function pointer is returned and not a row.
GDExtensionInterfaceFunctionPtr lookup_member_access(const char *p_name) {
    const NamedFunction entries[] = {
        {"variant_get_ptr_getter",
         as_interface<GDExtensionInterfaceVariantGetPtrGetter>(&get_ptr_getter)},
        {"variant_get_ptr_setter",
         as_interface<GDExtensionInterfaceVariantGetPtrSetter>(&get_ptr_setter)},
        {"variant_get_ptr_indexed_getter",
         as_interface<GDExtensionInterfaceVariantGetPtrIndexedGetter>(&get_ptr_indexed_getter)},
        {"variant_get_ptr_indexed_setter",
         as_interface<GDExtensionInterfaceVariantGetPtrIndexedSetter>(&get_ptr_indexed_setter)},
        {"variant_get_ptr_keyed_setter",
         as_interface<GDExtensionInterfaceVariantGetPtrKeyedSetter>(&get_ptr_keyed_setter)},
        {"variant_get_ptr_keyed_getter",
         as_interface<GDExtensionInterfaceVariantGetPtrKeyedGetter>(&get_ptr_keyed_getter)},
        {"variant_get_ptr_keyed_checker",
         as_interface<GDExtensionInterfaceVariantGetPtrKeyedChecker>(&get_ptr_keyed_checker)},
        {"variant_get_constant_value",
         as_interface<GDExtensionInterfaceVariantGetConstantValue>(&get_constant_value)},
    };
    return find_named(entries, p_name);
}

}  // namespace builtins
}  // namespace engine
}  // namespace orvane
