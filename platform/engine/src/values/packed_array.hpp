// PackedArray<T>: the engine's packed arrays. Exactly 16 bytes (a reserved word, then the copy-on-
// write storage pointer, as the engine's Vector<T> is laid out): copies share the elements until
// one of them changes, so a change never shows in another copy (unlike Array).
//
// Memory: every changing operation returns false when memory is refused (the array unchanged).
#pragma once

#include "values/cow_data.hpp"
#include "values/math_types.hpp"
#include "values/string.hpp"

#include <cstdint>
#include <initializer_list>
#include <type_traits>
#include <utility>

namespace orvane {
namespace engine {
namespace values {

template <typename T>
class PackedArray {
public:
    using value_type = T;

    PackedArray() noexcept = default;
    PackedArray(const PackedArray &) noexcept = default;
    PackedArray(PackedArray &&) noexcept = default;
    PackedArray &operator=(const PackedArray &) noexcept = default;
    PackedArray &operator=(PackedArray &&) noexcept = default;
    ~PackedArray() = default;

    // Throws std::bad_alloc when memory is refused.
    PackedArray(std::initializer_list<T> p_values) {
        if (!data_.resize(static_cast<int64_t>(p_values.size()))) {
            throw std::bad_alloc();
        }
        if (p_values.size() != 0) {
            T *out = data_.ptrw();
            for (const T &value : p_values) {
                *out++ = value;
            }
        }
    }

    int64_t size() const noexcept { return data_.size(); }
    bool is_empty() const noexcept { return data_.empty(); }
    // nullptr when empty.
    const T *ptr() const noexcept { return data_.ptr(); }
    // The elements for writing (made this array's own); nullptr when empty or memory is refused.
    T *ptrw() noexcept { return data_.ptrw(); }
    const T *begin() const noexcept { return ptr(); }
    const T *end() const noexcept { return ptr() == nullptr ? nullptr : ptr() + size(); }

    // Caller checks the index.
    const T &operator[](int64_t p_index) const noexcept { return data_.ptr()[p_index]; }
    // A value-initialised T outside the range.
    T get(int64_t p_index) const noexcept {
        return (p_index >= 0 && p_index < size()) ? data_.ptr()[p_index] : T();
    }
    bool set(int64_t p_index, const T &p_value) noexcept { return data_.set(p_index, p_value); }
    bool push_back(const T &p_value) noexcept { return data_.push_back(p_value); }
    bool append(const T &p_value) noexcept { return data_.push_back(p_value); }
    bool append_array(const PackedArray &p_other) noexcept {
        const PackedArray other = p_other;  // p_other may be *this
        const int64_t start = size();
        if (other.is_empty()) {
            return true;
        }
        if (!data_.resize(start + other.size())) {
            return false;
        }
        T *out = data_.ptrw();
        for (int64_t i = 0; i < other.size(); ++i) {
            out[start + i] = other[i];
        }
        return true;
    }
    bool insert(int64_t p_index, const T &p_value) noexcept {
        return data_.insert(p_index, p_value);
    }
    bool remove_at(int64_t p_index) noexcept { return data_.remove_at(p_index); }
    // New elements are value-initialised (0, "", ...).
    bool resize(int64_t p_size) noexcept { return data_.resize(p_size); }
    void clear() noexcept { data_.clear(); }
    int64_t find(const T &p_value, int64_t p_from = 0) const noexcept {
        for (int64_t i = p_from < 0 ? 0 : p_from; i < size(); ++i) {
            if ((*this)[i] == p_value) {
                return i;
            }
        }
        return -1;
    }
    bool has(const T &p_value) const noexcept { return find(p_value) >= 0; }
    bool reverse() noexcept {
        if (size() < 2) {
            return true;
        }
        T *items = data_.ptrw();
        if (items == nullptr) {
            return false;
        }
        for (int64_t i = 0, j = size() - 1; i < j; ++i, --j) {
            std::swap(items[i], items[j]);
        }
        return true;
    }
    bool shares_storage_with(const PackedArray &p_other) const noexcept {
        return data_.is_shared_with(p_other.data_);
    }

    bool operator==(const PackedArray &p_other) const noexcept {
        if (size() != p_other.size()) {
            return false;
        }
        for (int64_t i = 0; i < size(); ++i) {
            if (!((*this)[i] == p_other[i])) {
                return false;
            }
        }
        return true;
    }
    bool operator!=(const PackedArray &p_other) const noexcept { return !(*this == p_other); }

private:
    Unaligned<void *> reserved_ = nullptr;  // the engine's write proxy word, unused
    CowData<T> data_;
};

template <typename T>
struct IsPackedArray : std::false_type {};
template <typename E>
struct IsPackedArray<PackedArray<E>> : std::true_type {};
template <typename T>
constexpr bool is_packed_array_type() {
    return IsPackedArray<T>::value;
}

using PackedByteArray = PackedArray<uint8_t>;
using PackedInt32Array = PackedArray<int32_t>;
using PackedInt64Array = PackedArray<int64_t>;
using PackedFloat32Array = PackedArray<float>;
using PackedFloat64Array = PackedArray<double>;
using PackedStringArray = PackedArray<String>;
using PackedVector2Array = PackedArray<Vector2>;
using PackedVector3Array = PackedArray<Vector3>;
using PackedColorArray = PackedArray<Color>;
using PackedVector4Array = PackedArray<Vector4>;

static_assert(sizeof(PackedInt32Array) == 16, "packed arrays are the engine's 16 bytes");
static_assert(sizeof(PackedStringArray) == 16, "packed arrays are the engine's 16 bytes");
static_assert(std::is_standard_layout_v<PackedStringArray>, "placement-constructed");

}  // namespace values
}  // namespace engine
}  // namespace orvane
