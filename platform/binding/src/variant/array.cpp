// Array: every operation is a call into the engine.
#include <godot_cpp/variant/array.hpp>

#include <godot_cpp/godot.hpp>
#include <godot_cpp/variant/packed_int32_array.hpp>
#include <godot_cpp/variant/packed_string_array.hpp>
#include <godot_cpp/variant/variant.hpp>

#include <orvane_plugin/exceptions.hpp>
#include "variant/builtin_bindings.hpp"

#include <cstring>
#include <stdexcept>
#include <utility>

namespace godot {

using namespace internal;

// Converts through the engine's Variant-to-Array function, which writes straight into this
// object's storage. p_variant is dereferenced, so it must not be null. When the table has no
// converter, the gap is reported and nothing is written here.
Array::Array(const Variant *p_variant) {
    const auto to_array = builtins.to_type[GDEXTENSION_VARIANT_TYPE_ARRAY];
    if (to_array != nullptr) {
        to_array(_native_ptr(), p_variant->_native_ptr());
    } else {
        report_missing("Array from Variant");
    }
}

Array::Array() {
    construct_builtin(ORVANE_CONSTRUCTOR(Array, 0), _native_ptr(), {});
}

Array::Array(const Array &p_from) {
    construct_builtin(ORVANE_CONSTRUCTOR(Array, 1), _native_ptr(), {p_from._native_ptr()});
}

// The constructor index and the argument list belong together: the source goes over as an untyped
// pointer, so the index must name the engine constructor that takes this packed type.
Array::Array(const PackedInt32Array &p_from) {
    construct_builtin(ORVANE_CONSTRUCTOR(Array, 4), _native_ptr(), {p_from._native_ptr()});
}

Array::Array(const PackedStringArray &p_from) {
    construct_builtin(ORVANE_CONSTRUCTOR(Array, 8), _native_ptr(), {p_from._native_ptr()});
}

// Swapping makes no engine call. p_other ends up with the storage this object started with, and
// its destructor still runs on that.
Array::Array(Array &&p_other) {
    std::swap(opaque, p_other.opaque);
}

Array::~Array() {
    destroy_builtin(ORVANE_DESTRUCTOR(Array), _native_ptr());
}

// Shares the elements of p_other, as engine arrays do; duplicate() gives separate ones.
Array &Array::operator=(const Array &p_other) {
    // Without this check, self-assignment would destroy the value and then copy from the destroyed
    // storage.
    if (this != &p_other) {
        destroy_builtin(ORVANE_DESTRUCTOR(Array), _native_ptr());
        // Zeroed so that no handle to the destroyed value remains if the construction below writes
        // nothing.
        std::memset(opaque, 0, sizeof(opaque));
        construct_builtin(ORVANE_CONSTRUCTOR(Array, 1), _native_ptr(), {p_other._native_ptr()});
    }
    return *this;
}

// The old value moves into p_other and is released when that is destroyed or assigned over.
Array &Array::operator=(Array &&p_other) {
    std::swap(opaque, p_other.opaque);
    return *this;
}

int64_t Array::size() const {
    int64_t result = 0;
    call_builtin(ORVANE_METHOD(Array, size), _native_ptr(), {}, &result);
    return result;
}

bool Array::is_empty() const {
    // Starts at 1 so that a call that writes no result reads as empty, in line with size()
    // starting at 0.
    GDExtensionBool result = 1;
    call_builtin(ORVANE_METHOD(Array, is_empty), _native_ptr(), {}, &result);
    return result != 0;
}

void Array::clear() {
    call_builtin(ORVANE_METHOD(Array, clear), _native_ptr(), {}, nullptr);
}

int64_t Array::resize(int64_t p_size) {
    // A call that writes no result must not look like success, so the preset is an error code.
    int64_t result = ERR_UNAVAILABLE;
    call_builtin(ORVANE_METHOD(Array, resize), _native_ptr(), {&p_size}, &result);
    return result;
}

void Array::push_back(const Variant &p_value) {
    call_builtin(ORVANE_METHOD(Array, push_back), _native_ptr(), {p_value._native_ptr()}, nullptr);
}

void Array::append(const Variant &p_value) {
    call_builtin(ORVANE_METHOD(Array, append), _native_ptr(), {p_value._native_ptr()}, nullptr);
}

void Array::append_array(const Array &p_array) {
    // The engine would read the array while growing it, so the elements come from a copy: [1, 2]
    // appended to itself gives [1, 2, 1, 2].
    if (&p_array == this) {
        const Array copy = duplicate();
        call_builtin(ORVANE_METHOD(Array, append_array), _native_ptr(), {copy._native_ptr()},
                     nullptr);
        return;
    }
    call_builtin(ORVANE_METHOD(Array, append_array), _native_ptr(), {p_array._native_ptr()},
                 nullptr);
}

int64_t Array::insert(int64_t p_position, const Variant &p_value) {
    int64_t result = ERR_UNAVAILABLE;
    call_builtin(ORVANE_METHOD(Array, insert), _native_ptr(), {&p_position, p_value._native_ptr()},
                 &result);
    return result;
}

void Array::remove_at(int64_t p_position) {
    call_builtin(ORVANE_METHOD(Array, remove_at), _native_ptr(), {&p_position}, nullptr);
}

bool Array::has(const Variant &p_value) const {
    GDExtensionBool result = 0;
    call_builtin(ORVANE_METHOD(Array, has), _native_ptr(), {p_value._native_ptr()}, &result);
    return result != 0;
}

int64_t Array::find(const Variant &p_what, int64_t p_from) const {
    // The engine's own answer for "not found", so a call that writes no result reads the same way.
    int64_t result = -1;
    call_builtin(ORVANE_METHOD(Array, find), _native_ptr(), {p_what._native_ptr(), &p_from},
                 &result);
    return result;
}

Array Array::duplicate(bool p_deep) const {
    // Constructed before the call because the engine assigns its answer to a live Array.
    Array result;
    const GDExtensionBool deep = p_deep ? 1 : 0;
    call_builtin(ORVANE_METHOD(Array, duplicate), _native_ptr(), {&deep}, &result);
    return result;
}

// Makes this object refer to the same engine array as p_from, so later changes through either show
// in both.
void Array::_ref(const Array &p_from) const {
    if (gdextension_interface_array_ref != nullptr) {
        gdextension_interface_array_ref(_native_ptr(), p_from._native_ptr());
    } else {
        report_missing("array_ref");
    }
}

const Variant &Array::operator[](int64_t p_index) const {
    GDExtensionVariantPtr element =
        gdextension_interface_array_operator_index_const != nullptr
            ? gdextension_interface_array_operator_index_const(_native_ptr(), p_index)
            : nullptr;
    // A missing interface function and a null answer from the engine end alike, since a reference
    // cannot be bound to null.
    if (element == nullptr) {
        ORVANE_THROW(std::out_of_range("Array index out of range"));
    }
    return *static_cast<const Variant *>(element);
}

// The reference points into the array's own storage: writes through it change the element, and
// resizing the array can leave it dangling.
Variant &Array::operator[](int64_t p_index) {
    GDExtensionVariantPtr element =
        gdextension_interface_array_operator_index != nullptr
            ? gdextension_interface_array_operator_index(_native_ptr(), p_index)
            : nullptr;
    if (element == nullptr) {
        ORVANE_THROW(std::out_of_range("Array index out of range"));
    }
    return *static_cast<Variant *>(element);
}

bool Array::operator==(const Array &p_other) const {
    GDExtensionBool result = 0;
    evaluate_builtin(ORVANE_OPERATOR(Array, EQUAL, Array), _native_ptr(), p_other._native_ptr(),
                     &result);
    return result != 0;
}

// Asks the engine's own NOT_EQUAL operator instead of negating ==. If neither evaluation writes a
// result, both operators return false.
bool Array::operator!=(const Array &p_other) const {
    GDExtensionBool result = 0;
    evaluate_builtin(ORVANE_OPERATOR(Array, NOT_EQUAL, Array), _native_ptr(), p_other._native_ptr(),
                     &result);
    return result != 0;
}

}  // namespace godot
