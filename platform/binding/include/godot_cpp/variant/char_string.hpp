// CharStringT: a NUL-terminated character buffer, the result of String::utf8(), ascii(), ...
//
// The buffer stores the characters followed by one NUL. An empty CharString holds nothing at all:
// size() is 0, length() is 0 and get_data() points at a constant empty string.
#pragma once

#include <godot_cpp/classes/global_constants.hpp>
#include <godot_cpp/variant/shared_buffer.hpp>
#include <orvane_plugin/exceptions.hpp>

#include <cstdint>
#include <new>
#include <stdexcept>
#include <vector>

namespace godot {

class String;

namespace internal {

// Resizes NUL-terminated text storage to p_size characters including the NUL (0 empties it); new
// characters are NUL and so is the last one. On failure the text is unchanged.
template <typename T>
Error resize_terminated(SharedBuffer<T> &r_chars, int64_t p_size) {
    if (p_size < 0) {
        return ERR_INVALID_PARAMETER;
    }
    if (p_size == 0) {
        r_chars.clear();
        return OK;
    }
    ORVANE_TRY {
        auto &items = r_chars.write();
        items.resize(static_cast<size_t>(p_size), T(0));
        items.back() = T(0);
    }
    ORVANE_CATCH(const std::bad_alloc &) {
        return ERR_OUT_OF_MEMORY;
    }
    ORVANE_CATCH(const std::length_error &) {
        return ERR_OUT_OF_MEMORY;
    }
    return OK;
}

}  // namespace internal

template <typename T>
class CharStringT {
    friend class String;

    internal::SharedBuffer<T> _cowdata;

    static const T *_empty() {
        static const T zero = T(0);
        return &zero;
    }

    void _assign(const T *p_from, int64_t p_length) {
        if (p_from == nullptr || p_length <= 0) {
            _cowdata.clear();
            return;
        }
        internal::SharedBuffer<T> fresh;
        auto &items = fresh.write();
        items.assign(p_from, p_from + p_length);
        items.push_back(T(0));
        _cowdata.swap(fresh);
    }

    static int64_t _strlen(const T *p_from) {
        int64_t n = 0;
        if (p_from != nullptr) {
            while (p_from[n] != T(0)) {
                ++n;
            }
        }
        return n;
    }

public:
    CharStringT() = default;
    CharStringT(const CharStringT &) = default;
    CharStringT(CharStringT &&) noexcept = default;
    CharStringT &operator=(const CharStringT &) = default;
    CharStringT &operator=(CharStringT &&) noexcept = default;
    ~CharStringT() = default;

    CharStringT(const T *p_from) { _assign(p_from, _strlen(p_from)); }
    // Extra: from a buffer of known length (it may contain NUL characters).
    CharStringT(const T *p_from, int64_t p_length) { _assign(p_from, p_length); }

    CharStringT &operator=(const T *p_from) {
        _assign(p_from, _strlen(p_from));
        return *this;
    }

    // Number of characters including the terminating NUL; 0 when empty.
    int64_t size() const { return static_cast<int64_t>(_cowdata.size()); }
    // Number of characters without the terminating NUL.
    int64_t length() const { return size() ? size() - 1 : 0; }

    const T *ptr() const { return _cowdata.data(); }
    T *ptrw() { return _cowdata.pin(); }
    const T *get_data() const { return size() ? _cowdata.data() : _empty(); }
    operator const T *() const { return get_data(); }

    // Resizes to p_size characters including the NUL (0 empties it); the last one is set to NUL.
    Error resize(int64_t p_size) { return internal::resize_terminated(_cowdata, p_size); }

    T get(int64_t p_index) const { return (*this)[p_index]; }
    void set(int64_t p_index, const T &p_elem) { (*this)[p_index] = p_elem; }

    // Index size() - 1 (and 0 of an empty string) yields the NUL.
    const T &operator[](int64_t p_index) const {
        if (p_index == 0 && size() == 0) {
            return *_empty();
        }
        if (p_index < 0 || p_index >= size()) {
            ORVANE_THROW(std::out_of_range("CharString index out of range"));
        }
        return _cowdata.data()[p_index];
    }
    T &operator[](int64_t p_index) {
        if (p_index < 0 || p_index >= size()) {
            ORVANE_THROW(std::out_of_range("CharString index out of range"));
        }
        return _cowdata.pin()[p_index];
    }

    bool operator==(const CharStringT &p_other) const {
        if (length() != p_other.length()) {
            return false;
        }
        for (int64_t i = 0; i < length(); ++i) {
            if (ptr()[i] != p_other.ptr()[i]) {
                return false;
            }
        }
        return true;
    }
    bool operator!=(const CharStringT &p_other) const { return !(*this == p_other); }
};

typedef CharStringT<char> CharString;
typedef CharStringT<char16_t> Char16String;
typedef CharStringT<char32_t> Char32String;
typedef CharStringT<wchar_t> CharWideString;

}  // namespace godot
