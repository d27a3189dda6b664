// Array: the engine's list of Variants. One pointer to shared, reference-counted contents: copies
// share them, so a change through one copy shows in every other (duplicate() makes an independent
// one). An Array can be typed (every element one builtin type, or objects of one class) and read-
// only, as in the engine; a refused change reports an engine error line.
//
// Memory: the default constructor and duplicate() throw std::bad_alloc when memory is refused;
// changing operations return false (the contents unchanged).
#pragma once

#include "values/string_name.hpp"

#include <gdextension_interface.h>

#include <cstdint>
#include <initializer_list>
#include <type_traits>

namespace orvane {
namespace engine {
namespace values {

class Variant;

class Array {
public:
    Array();  // an empty untyped array of its own
    Array(const Array &p_other) noexcept;
    Array(Array &&p_other) noexcept;  // p_other is left as a fresh empty array's stand-in
    Array &operator=(const Array &p_other) noexcept;  // shares p_other's contents
    Array &operator=(Array &&p_other) noexcept;
    ~Array();
    Array(std::initializer_list<Variant> p_values);

    int64_t size() const noexcept;
    bool is_empty() const noexcept { return size() == 0; }
    // Caller checks the index.
    const Variant &operator[](int64_t p_index) const noexcept;
    // A writable element; nullptr outside the range or when the array is read-only.
    Variant *getptr(int64_t p_index) noexcept;
    const Variant *getptr(int64_t p_index) const noexcept;
    // NIL outside the range.
    Variant get(int64_t p_index) const;

    // The changing operations check the range, the read-only flag and the element type.
    bool set(int64_t p_index, const Variant &p_value);
    bool push_back(const Variant &p_value);
    bool append(const Variant &p_value) { return push_back(p_value); }
    bool append_array(const Array &p_other);
    bool insert(int64_t p_index, const Variant &p_value);
    bool remove_at(int64_t p_index);
    bool erase(const Variant &p_value);  // the first equal element
    bool resize(int64_t p_size);         // new elements: NIL (or the typed default)
    bool clear();
    // Replaces the contents with p_other's elements (converted to this array's type).
    bool assign(const Array &p_other);

    int64_t find(const Variant &p_value, int64_t p_from = 0) const;
    bool has(const Variant &p_value) const { return find(p_value) >= 0; }
    Array duplicate(bool p_deep = false) const;
    // This array now shares p_other's contents (array_ref).
    void ref(const Array &p_other) noexcept { *this = p_other; }
    bool is_same(const Array &p_other) const noexcept { return data_ == p_other.data_; }

    // Typing (array_set_typed): only an empty, untyped array can be typed.
    bool set_typed(GDExtensionVariantType p_type, const StringName &p_class_name,
                   const Variant &p_script);
    bool is_typed() const noexcept;
    GDExtensionVariantType get_typed_builtin() const noexcept;  // NIL when untyped
    StringName get_typed_class_name() const noexcept;
    Variant get_typed_script() const;
    void make_read_only() noexcept;
    bool is_read_only() const noexcept;

    // Element-wise == (recursion-safe).
    bool operator==(const Array &p_other) const;
    bool operator!=(const Array &p_other) const { return !(*this == p_other); }
    uint32_t hash() const;
    // An identity for recursion checks.
    const void *id() const noexcept { return data_; }

    struct Data;

private:
    Unaligned<Data *> data_;  // the value may sit at any address
};

static_assert(sizeof(Array) == 8, "Array is the engine's 8 bytes");
static_assert(std::is_standard_layout_v<Array>, "placement-constructed in plug-in storage");

}  // namespace values
}  // namespace engine
}  // namespace orvane
