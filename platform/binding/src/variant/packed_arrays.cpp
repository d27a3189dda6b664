// PackedInt32Array and PackedStringArray: every operation is a call into the engine. Both arrays
// are written once, from one definition list, with the element type and its argument encoding.
#include <godot_cpp/variant/packed_int32_array.hpp>
#include <godot_cpp/variant/packed_string_array.hpp>

#include <godot_cpp/godot.hpp>
#include <godot_cpp/variant/array.hpp>
#include <godot_cpp/variant/variant.hpp>

#include <orvane_plugin/exceptions.hpp>
#include "variant/builtin_bindings.hpp"

#include <cstring>
#include <new>
#include <stdexcept>
#include <utility>

namespace godot {

using namespace internal;

namespace {

// An element argument as the engine's method slot wants it: an int64_t for the integer array,
// the String storage for the text array.
const void *slot(const int64_t &p_value) {
    // Hands out the address of the caller's variable, not of a copy. In the methods below that is
    // their own int64_t parameter, which outlives the engine call. An int32_t argument would bind
    // to a temporary int64_t, and the pointer would then be good only until the end of the full
    // expression.
    return &p_value;
}
// Overload resolution picks this form when the macro's m_arg is const String &, so the shared
// method bodies can write slot(p_value) for both arrays.
const void *slot(const String &p_value) {
    // Points into the String passed in; no copy is made, so that String must stay alive during the
    // call.
    return p_value._native_ptr();
}

}  // namespace

// m_class, m_type (GDExtensionVariantType suffix), m_elem (element), m_arg (argument type),
// m_index / m_index_const (interface element access functions).
#define ORVANE_PACKED_ARRAY(m_class, m_type, m_elem, m_arg, m_index, m_index_const)                \
    m_class::m_class(const Variant *p_variant) {                                                   \
        const auto to_array = builtins.to_type[GDEXTENSION_VARIANT_TYPE_##m_type];                 \
        if (to_array != nullptr) {                                                                 \
            to_array(_native_ptr(), p_variant->_native_ptr());                                     \
        } else {                                                                                   \
            report_missing(#m_class " from Variant");                                              \
        }                                                                                          \
    }                                                                                              \
    m_class::m_class() {                                                                           \
        construct_builtin(ORVANE_CONSTRUCTOR(m_class, 0), _native_ptr(), {});                      \
    }                                                                                              \
    m_class::m_class(const m_class &p_from) {                                                      \
        construct_builtin(ORVANE_CONSTRUCTOR(m_class, 1), _native_ptr(), {p_from._native_ptr()});  \
    }                                                                                              \
    m_class::m_class(const Array &p_from) {                                                        \
        construct_builtin(ORVANE_CONSTRUCTOR(m_class, 2), _native_ptr(), {p_from._native_ptr()});  \
    }                                                                                              \
    m_class::m_class(m_class &&p_other) {                                                          \
        std::swap(opaque, p_other.opaque);                                                         \
    }                                                                                              \
    m_class::m_class(std::initializer_list<m_elem> p_init) : m_class() {                           \
        const int64_t count = static_cast<int64_t>(p_init.size());                                 \
        if (count == 0) {                                                                          \
            return;                                                                                \
        }                                                                                          \
        /* An array without room for its elements is not handed out as an empty one. */            \
        if (resize(count) != OK || size() != count) {                                              \
            ORVANE_THROW(std::bad_alloc());                                                        \
        }                                                                                          \
        m_elem *elements = ptrw();                                                                 \
        for (const m_elem &element : p_init) {                                                     \
            *elements++ = element;                                                                 \
        }                                                                                          \
    }                                                                                              \
    m_class::~m_class() {                                                                          \
        destroy_builtin(ORVANE_DESTRUCTOR(m_class), _native_ptr());                                \
    }                                                                                              \
    m_class &m_class::operator=(const m_class &p_other) {                                          \
        if (this != &p_other) {                                                                    \
            destroy_builtin(ORVANE_DESTRUCTOR(m_class), _native_ptr());                            \
            std::memset(opaque, 0, sizeof(opaque));                                                \
            construct_builtin(ORVANE_CONSTRUCTOR(m_class, 1), _native_ptr(),                       \
                              {p_other._native_ptr()});                                            \
        }                                                                                          \
        return *this;                                                                              \
    }                                                                                              \
    m_class &m_class::operator=(m_class &&p_other) {                                               \
        std::swap(opaque, p_other.opaque);                                                         \
        return *this;                                                                              \
    }                                                                                              \
    int64_t m_class::size() const {                                                                \
        int64_t result = 0;                                                                        \
        call_builtin(ORVANE_METHOD(m_class, size), _native_ptr(), {}, &result);                    \
        return result;                                                                             \
    }                                                                                              \
    bool m_class::is_empty() const {                                                               \
        GDExtensionBool result = 1;                                                                \
        call_builtin(ORVANE_METHOD(m_class, is_empty), _native_ptr(), {}, &result);                \
        return result != 0;                                                                        \
    }                                                                                              \
    void m_class::set(int64_t p_index, m_arg p_value) {                                            \
        call_builtin(ORVANE_METHOD(m_class, set), _native_ptr(), {&p_index, slot(p_value)},        \
                     nullptr);                                                                     \
    }                                                                                              \
    bool m_class::push_back(m_arg p_value) {                                                       \
        GDExtensionBool result = 1;                                                                \
        call_builtin(ORVANE_METHOD(m_class, push_back), _native_ptr(), {slot(p_value)}, &result);  \
        return result != 0;                                                                        \
    }                                                                                              \
    bool m_class::append(m_arg p_value) {                                                          \
        GDExtensionBool result = 1;                                                                \
        call_builtin(ORVANE_METHOD(m_class, append), _native_ptr(), {slot(p_value)}, &result);     \
        return result != 0;                                                                        \
    }                                                                                              \
    void m_class::append_array(const m_class &p_array) {                                           \
        const m_class copy(p_array);                                                               \
        call_builtin(ORVANE_METHOD(m_class, append_array), _native_ptr(), {copy._native_ptr()},    \
                     nullptr);                                                                     \
    }                                                                                              \
    void m_class::remove_at(int64_t p_index) {                                                     \
        call_builtin(ORVANE_METHOD(m_class, remove_at), _native_ptr(), {&p_index}, nullptr);       \
    }                                                                                              \
    int64_t m_class::insert(int64_t p_at_index, m_arg p_value) {                                   \
        int64_t result = ERR_UNAVAILABLE;                                                          \
        call_builtin(ORVANE_METHOD(m_class, insert), _native_ptr(), {&p_at_index, slot(p_value)},  \
                     &result);                                                                     \
        return result;                                                                             \
    }                                                                                              \
    void m_class::fill(m_arg p_value) {                                                            \
        call_builtin(ORVANE_METHOD(m_class, fill), _native_ptr(), {slot(p_value)}, nullptr);       \
    }                                                                                              \
    int64_t m_class::resize(int64_t p_new_size) {                                                  \
        int64_t result = ERR_UNAVAILABLE;                                                          \
        call_builtin(ORVANE_METHOD(m_class, resize), _native_ptr(), {&p_new_size}, &result);       \
        return result;                                                                             \
    }                                                                                              \
    void m_class::clear() {                                                                        \
        call_builtin(ORVANE_METHOD(m_class, clear), _native_ptr(), {}, nullptr);                   \
    }                                                                                              \
    bool m_class::has(m_arg p_value) const {                                                       \
        GDExtensionBool result = 0;                                                                \
        call_builtin(ORVANE_METHOD(m_class, has), _native_ptr(), {slot(p_value)}, &result);        \
        return result != 0;                                                                        \
    }                                                                                              \
    void m_class::reverse() {                                                                      \
        call_builtin(ORVANE_METHOD(m_class, reverse), _native_ptr(), {}, nullptr);                 \
    }                                                                                              \
    m_class m_class::slice(int64_t p_begin, int64_t p_end) const {                                 \
        m_class result;                                                                            \
        call_builtin(ORVANE_METHOD(m_class, slice), _native_ptr(), {&p_begin, &p_end}, &result);   \
        return result;                                                                             \
    }                                                                                              \
    void m_class::sort() {                                                                         \
        call_builtin(ORVANE_METHOD(m_class, sort), _native_ptr(), {}, nullptr);                    \
    }                                                                                              \
    m_class m_class::duplicate() {                                                                 \
        m_class result;                                                                            \
        call_builtin(ORVANE_METHOD(m_class, duplicate), _native_ptr(), {}, &result);               \
        return result;                                                                             \
    }                                                                                              \
    int64_t m_class::find(m_arg p_value, int64_t p_from) const {                                   \
        int64_t result = -1;                                                                       \
        call_builtin(ORVANE_METHOD(m_class, find), _native_ptr(), {slot(p_value), &p_from},        \
                     &result);                                                                     \
        return result;                                                                             \
    }                                                                                              \
    int64_t m_class::rfind(m_arg p_value, int64_t p_from) const {                                  \
        int64_t result = -1;                                                                       \
        call_builtin(ORVANE_METHOD(m_class, rfind), _native_ptr(), {slot(p_value), &p_from},       \
                     &result);                                                                     \
        return result;                                                                             \
    }                                                                                              \
    int64_t m_class::count(m_arg p_value) const {                                                  \
        int64_t result = 0;                                                                        \
        call_builtin(ORVANE_METHOD(m_class, count), _native_ptr(), {slot(p_value)}, &result);      \
        return result;                                                                             \
    }                                                                                              \
    bool m_class::operator==(const m_class &p_other) const {                                       \
        GDExtensionBool result = 0;                                                                \
        evaluate_builtin(ORVANE_OPERATOR(m_class, EQUAL, m_class), _native_ptr(),                  \
                         p_other._native_ptr(), &result);                                          \
        return result != 0;                                                                        \
    }                                                                                              \
    bool m_class::operator!=(const m_class &p_other) const {                                       \
        GDExtensionBool result = 0;                                                                \
        evaluate_builtin(ORVANE_OPERATOR(m_class, NOT_EQUAL, m_class), _native_ptr(),              \
                         p_other._native_ptr(), &result);                                          \
        return result != 0;                                                                        \
    }                                                                                              \
    const m_elem &m_class::operator[](int64_t p_index) const {                                     \
        const auto element = gdextension_interface_##m_index_const != nullptr                      \
                                 ? gdextension_interface_##m_index_const(_native_ptr(), p_index)   \
                                 : nullptr;                                                        \
        if (element == nullptr) {                                                                  \
            ORVANE_THROW(std::out_of_range(#m_class " index out of range"));                       \
        }                                                                                          \
        return *reinterpret_cast<const m_elem *>(element);                                         \
    }                                                                                              \
    m_elem &m_class::operator[](int64_t p_index) {                                                 \
        const auto element = gdextension_interface_##m_index != nullptr                            \
                                 ? gdextension_interface_##m_index(_native_ptr(), p_index)         \
                                 : nullptr;                                                        \
        if (element == nullptr) {                                                                  \
            ORVANE_THROW(std::out_of_range(#m_class " index out of range"));                       \
        }                                                                                          \
        return *reinterpret_cast<m_elem *>(element);                                               \
    }                                                                                              \
    /* An empty array has no element 0: nullptr without asking the engine (which would refuse). */ \
    const m_elem *m_class::ptr() const {                                                           \
        if (size() == 0 || gdextension_interface_##m_index_const == nullptr) {                     \
            return nullptr;                                                                        \
        }                                                                                          \
        return reinterpret_cast<const m_elem *>(                                                   \
            gdextension_interface_##m_index_const(_native_ptr(), 0));                              \
    }                                                                                              \
    m_elem *m_class::ptrw() {                                                                      \
        if (size() == 0 || gdextension_interface_##m_index == nullptr) {                           \
            return nullptr;                                                                        \
        }                                                                                          \
        return reinterpret_cast<m_elem *>(gdextension_interface_##m_index(_native_ptr(), 0));      \
    }                                                                                              \
    m_class::Iterator m_class::begin() {                                                           \
        m_elem *elements = ptrw();                                                                 \
        return Iterator(elements);                                                                 \
    }                                                                                              \
    m_class::Iterator m_class::end() {                                                             \
        m_elem *elements = ptrw();                                                                 \
        return Iterator(elements == nullptr ? nullptr : elements + size());                        \
    }                                                                                              \
    m_class::ConstIterator m_class::begin() const {                                                \
        return ConstIterator(ptr());                                                               \
    }                                                                                              \
    m_class::ConstIterator m_class::end() const {                                                  \
        const m_elem *elements = ptr();                                                            \
        return ConstIterator(elements == nullptr ? nullptr : elements + size());                   \
    }

// Integers are stored as int32_t but passed as int64_t, so m_elem and m_arg differ here. For the
// list {1, 2, 3} the array is made empty, resized to 3, checked, then filled through ptrw(). The
// delegated constructor has finished by then, so a throw still runs the destructor. Element
// pointers and iterators must be fetched again after a resize. For an empty array, begin() and
// end() both hold null, so a loop does not run. append_array passes a copy, so an array appended
// to itself is not source and target through one object.
ORVANE_PACKED_ARRAY(PackedInt32Array, PACKED_INT32_ARRAY, int32_t, int64_t,
                    packed_int32_array_operator_index, packed_int32_array_operator_index_const)
ORVANE_PACKED_ARRAY(PackedStringArray, PACKED_STRING_ARRAY, String, const String &,
                    packed_string_array_operator_index, packed_string_array_operator_index_const)

#undef ORVANE_PACKED_ARRAY

}  // namespace godot
