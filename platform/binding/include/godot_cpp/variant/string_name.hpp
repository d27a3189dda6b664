// StringName: the engine's interned name, held as opaque storage of the engine's size.
#pragma once

#include <gdextension_interface.h>
#include <godot_cpp/core/defs.hpp>
#include <godot_cpp/variant/string.hpp>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>

namespace godot {

namespace internal {
class LibraryName;
}  // namespace internal

class StringName {
    static constexpr size_t STRING_NAME_SIZE = 8;
    alignas(8) uint8_t opaque[STRING_NAME_SIZE] = {};

    friend class Variant;
    friend class internal::LibraryName;

    // The StringName held by a Variant (of type STRING_NAME).
    StringName(const Variant *p_variant);

    // The empty name as its zero storage, made without the engine.
    struct Unmade {};
    explicit constexpr StringName(Unmade) noexcept {}

public:
    _FORCE_INLINE_ GDExtensionTypePtr _native_ptr() const {
        return const_cast<uint8_t(*)[STRING_NAME_SIZE]>(&opaque);
    }

    StringName();
    StringName(const StringName &p_from);
    StringName(const String &p_from);
    StringName(StringName &&p_other);
    StringName(const char *p_from, bool p_static = false);  // Latin-1
    StringName(const wchar_t *p_from);
    StringName(const char16_t *p_from);
    StringName(const char32_t *p_from);
    ~StringName();

    StringName &operator=(const StringName &p_other);
    StringName &operator=(StringName &&p_other);

    int64_t length() const;
    bool is_empty() const;
    int64_t hash() const;

    bool operator==(const StringName &p_other) const;
    bool operator!=(const StringName &p_other) const;
    bool operator<(const StringName &p_other) const;
    bool operator==(const String &p_other) const;
    bool operator!=(const String &p_other) const;
    bool operator==(const char *p_other) const;
    bool operator!=(const char *p_other) const;
    bool operator!() const;
    String operator+(const String &p_other) const;
};

static_assert(sizeof(StringName) == 8, "StringName is the engine's 8 bytes");

namespace internal {
// p_name, made from a text that is not empty: it is empty only when the engine could not make it,
// and then std::bad_alloc is thrown (a function-local static initialised with it is tried again on
// its next use). Without a connected engine p_name is returned as it is.
StringName made_name(StringName &&p_name);

// A name that the library keeps while it is connected to the engine (a class's name from
// get_class_static()): made on its first use after the library was connected, and released with
// every other such name when the library's last level goes down, so that none outlives the
// engine's table of names (which the engine reports, at exit, as orphan StringNames). A use after
// a later connection makes it anew, at the same address.
class LibraryName {
public:
    explicit constexpr LibraryName(const char *p_latin1) noexcept : latin1(p_latin1) {}
    explicit constexpr LibraryName(const char32_t *p_utf32) noexcept : utf32(p_utf32) {}
    LibraryName(const LibraryName &) = delete;
    LibraryName &operator=(const LibraryName &) = delete;

    // The name. Throws std::bad_alloc when the engine cannot make it (then the next use tries
    // again); the empty name, not kept, while no engine is connected.
    const StringName &get() {
        if (!made.load(std::memory_order_acquire)) {
            make();
        }
        return name;
    }

    // Gives every name made back to the engine; each is the empty name until it is used again.
    // Called when the library's last level went down, before the engine is let go of.
    static void release_all() noexcept;

private:
    void make();

    const char *latin1 = nullptr;
    const char32_t *utf32 = nullptr;
    std::atomic<bool> made{false};
    bool listed = false;
    LibraryName *next = nullptr;
    StringName name{StringName::Unmade{}};
};
}  // namespace internal

}  // namespace godot

namespace std {
template <>
struct hash<godot::StringName> {
    size_t operator()(const godot::StringName &p_name) const noexcept {
        return static_cast<size_t>(p_name.hash());
    }
};
}  // namespace std
