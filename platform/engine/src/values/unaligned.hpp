// Unaligned<T>: a plain value (a pointer, an integer, an enum) kept as bytes, read and written by
// copying, so the object holding it may sit at any address.
//
// Engine values live in storage an extension hands over, and an extension owes that storage no
// alignment: godot-cpp declares its String, StringName, Variant and the rest as plain byte arrays
// (alignment 1), and places them after a 4-byte field in its own structures. Every engine value
// type is therefore built from byte-aligned parts only.
#pragma once

#include <cstring>
#include <type_traits>

namespace orvane {
namespace engine {
namespace values {

template <typename T>
class Unaligned {
    static_assert(std::is_trivially_copyable_v<T>, "kept as bytes");

public:
    Unaligned() noexcept : Unaligned(T{}) {}
    Unaligned(T p_value) noexcept { store(p_value); }  // NOLINT(google-explicit-constructor)
    Unaligned(const Unaligned &) noexcept = default;
    Unaligned &operator=(const Unaligned &) noexcept = default;
    Unaligned &operator=(T p_value) noexcept {
        store(p_value);
        return *this;
    }

    T load() const noexcept {
        T value;
        std::memcpy(&value, bytes_, sizeof(T));
        return value;
    }
    void store(T p_value) noexcept { std::memcpy(bytes_, &p_value, sizeof(T)); }

    operator T() const noexcept { return load(); }  // NOLINT(google-explicit-constructor)

    template <typename U = T, std::enable_if_t<std::is_pointer_v<U>, int> = 0>
    U operator->() const noexcept {
        return load();
    }

private:
    unsigned char bytes_[sizeof(T)];
};

template <typename T>
inline void swap(Unaligned<T> &p_a, Unaligned<T> &p_b) noexcept {
    const T a = p_a.load();
    p_a.store(p_b.load());
    p_b.store(a);
}

}  // namespace values
}  // namespace engine
}  // namespace orvane
