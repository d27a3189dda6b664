// Dictionary: the engine's map of Variant keys to Variant values, held as opaque storage of the
// engine's size.
//
// As in the engine, copies share their contents: a change made through one copy shows in every
// other. Keys keep the order in which they were first set.
#pragma once

#include <gdextension_interface.h>
#include <godot_cpp/core/defs.hpp>

#include <cstddef>
#include <cstdint>

namespace godot {

class Variant;

class Dictionary {
    static constexpr size_t DICTIONARY_SIZE = 8;
    alignas(8) uint8_t opaque[DICTIONARY_SIZE] = {};

    friend class Variant;

    // The Dictionary held by a Variant (of type DICTIONARY).
    Dictionary(const Variant *p_variant);

public:
    _FORCE_INLINE_ GDExtensionTypePtr _native_ptr() const {
        return const_cast<uint8_t(*)[DICTIONARY_SIZE]>(&opaque);
    }

    Dictionary();
    Dictionary(const Dictionary &p_from);
    Dictionary(Dictionary &&p_other);
    ~Dictionary();

    Dictionary &operator=(const Dictionary &p_other);
    Dictionary &operator=(Dictionary &&p_other);

    int64_t size() const;
    bool is_empty() const;
    bool has(const Variant &p_key) const;
    // The value of p_key, or p_default when the dictionary has no such key.
    Variant get(const Variant &p_key, const Variant &p_default) const;
    // Sets the value of p_key (added when absent); false when the engine refused it (a read-only
    // or typed dictionary that does not take the key or value).
    bool set(const Variant &p_key, const Variant &p_value);
};

static_assert(sizeof(Dictionary) == 8, "Dictionary is the engine's 8 bytes");

}  // namespace godot

#include <godot_cpp/variant/variant.hpp>
