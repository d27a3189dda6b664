// Dictionary: the engine's insertion-ordered map of Variant to Variant. One pointer to shared,
// reference-counted contents (copies share, as with Array). Keys compare as the engine's
// dictionaries do: by type and value, except that a String and a StringName of the same text are
// the same key, and NaN equals NaN. Typed and read-only as in the engine.
//
// Memory: the default constructor and duplicate() throw std::bad_alloc when memory is refused;
// changing operations return false / nullptr (the contents unchanged).
#pragma once

#include "values/array.hpp"

#include <gdextension_interface.h>

#include <cstdint>
#include <type_traits>

namespace orvane {
namespace engine {
namespace values {

class Variant;

class Dictionary {
public:
    Dictionary();
    Dictionary(const Dictionary &p_other) noexcept;
    Dictionary(Dictionary &&p_other) noexcept;
    Dictionary &operator=(const Dictionary &p_other) noexcept;
    Dictionary &operator=(Dictionary &&p_other) noexcept;
    ~Dictionary();

    int64_t size() const noexcept;
    bool is_empty() const noexcept { return size() == 0; }
    bool has(const Variant &p_key) const;
    // nullptr when absent.
    const Variant *getptr(const Variant &p_key) const;
    Variant *getptr(const Variant &p_key);
    Variant get(const Variant &p_key, const Variant &p_default) const;
    // The value for p_key, added as NIL (or the typed default) when absent
    // (dictionary_operator_index); nullptr when read-only, the key's type is refused or memory is.
    Variant *get_or_add(const Variant &p_key);
    bool set(const Variant &p_key, const Variant &p_value);
    bool erase(const Variant &p_key);
    bool clear();

    // Insertion order. Caller checks the index.
    const Variant &key_at(int64_t p_index) const noexcept;
    const Variant &value_at(int64_t p_index) const noexcept;
    Array keys() const;
    Array values() const;

    Dictionary duplicate(bool p_deep = false) const;
    bool is_same(const Dictionary &p_other) const noexcept { return data_ == p_other.data_; }

    // dictionary_set_typed: only an empty, untyped dictionary can be typed.
    bool set_typed(GDExtensionVariantType p_key_type, const StringName &p_key_class_name,
                   const Variant &p_key_script, GDExtensionVariantType p_value_type,
                   const StringName &p_value_class_name, const Variant &p_value_script);
    bool is_typed() const noexcept;
    GDExtensionVariantType get_typed_key_builtin() const noexcept;
    GDExtensionVariantType get_typed_value_builtin() const noexcept;
    void make_read_only() noexcept;
    bool is_read_only() const noexcept;

    // Same keys in the same order with == values (recursion-safe).
    bool operator==(const Dictionary &p_other) const;
    bool operator!=(const Dictionary &p_other) const { return !(*this == p_other); }
    uint32_t hash() const;
    const void *id() const noexcept { return data_; }

    struct Data;

private:
    Unaligned<Data *> data_;  // the value may sit at any address
};

static_assert(sizeof(Dictionary) == 8, "Dictionary is the engine's 8 bytes");
static_assert(std::is_standard_layout_v<Dictionary>, "placement-constructed in plug-in storage");

}  // namespace values
}  // namespace engine
}  // namespace orvane
