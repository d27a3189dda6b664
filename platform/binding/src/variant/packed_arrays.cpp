// PackedInt32Array and PackedStringArray: the operations shared by both, written once.
#include <godot_cpp/variant/array.hpp>
#include <godot_cpp/variant/packed_int32_array.hpp>
#include <godot_cpp/variant/packed_string_array.hpp>
#include <godot_cpp/variant/variant.hpp>

#include <algorithm>
#include <new>
#include <stdexcept>
#include <utility>

namespace godot {

namespace {

// Runs a change that may need memory; on failure the array is left unchanged.
template <typename F>
bool try_change(F &&p_change) {
    try {
        p_change();
        return true;
    } catch (const std::bad_alloc &) {
        return false;
    } catch (const std::length_error &) {
        return false;
    }
}

int32_t low_32_bits(int64_t p_value) {
    return static_cast<int32_t>(static_cast<uint32_t>(p_value));
}

}  // namespace

namespace internal {

template <typename D, typename E>
PackedArray<D, E>::PackedArray(std::initializer_list<E> p_init) {
    if (p_init.size() > 0) {
        _cowdata.write().assign(p_init.begin(), p_init.end());
    }
}

template <typename D, typename E>
int64_t PackedArray<D, E>::size() const {
    return static_cast<int64_t>(_cowdata.size());
}

template <typename D, typename E>
bool PackedArray<D, E>::is_empty() const {
    return _cowdata.empty();
}

template <typename D, typename E>
void PackedArray<D, E>::append_array(const D &p_array) {
    const SharedBuffer<E> &other = p_array._cowdata;
    if (other.empty()) {
        return;
    }
    if (_cowdata.empty()) {
        _cowdata = other;
        return;
    }
    const SharedBuffer<E> keep(other);  // p_array may be this array
    auto &items = _cowdata.write();
    items.insert(items.end(), keep.data(), keep.data() + keep.size());
}

template <typename D, typename E>
int64_t PackedArray<D, E>::resize(int64_t p_new_size) {
    if (p_new_size < 0) {
        return ERR_INVALID_PARAMETER;
    }
    if (p_new_size == 0) {
        _cowdata.clear();
        return OK;
    }
    if (static_cast<uint64_t>(p_new_size) == _cowdata.size()) {
        return OK;
    }
    // std::vector::resize leaves the elements as they were when it throws.
    const bool done = try_change([&] { _cowdata.write().resize(static_cast<size_t>(p_new_size)); });
    return done ? OK : ERR_OUT_OF_MEMORY;
}

template <typename D, typename E>
void PackedArray<D, E>::clear() {
    _cowdata.clear();
}

template <typename D, typename E>
void PackedArray<D, E>::remove_at(int64_t p_index) {
    if (p_index < 0 || static_cast<uint64_t>(p_index) >= _cowdata.size()) {
        return;
    }
    if (_cowdata.size() == 1) {
        _cowdata.clear();
        return;
    }
    auto &items = _cowdata.write();
    items.erase(items.begin() + p_index);
}

template <typename D, typename E>
void PackedArray<D, E>::reverse() {
    if (_cowdata.size() > 1) {
        auto &items = _cowdata.write();
        std::reverse(items.begin(), items.end());
    }
}

template <typename D, typename E>
void PackedArray<D, E>::sort() {
    if (_cowdata.size() > 1) {
        auto &items = _cowdata.write();
        std::sort(items.begin(), items.end());
    }
}

template <typename D, typename E>
D PackedArray<D, E>::slice(int64_t p_begin, int64_t p_end) const {
    const int64_t size = static_cast<int64_t>(_cowdata.size());
    auto clamp = [size](int64_t p_position) {
        if (p_position < 0) {
            p_position += size;
        }
        return std::min(std::max(p_position, int64_t(0)), size);
    };
    const int64_t begin = clamp(p_begin);
    const int64_t end = clamp(p_end);
    D result;
    if (begin < end) {
        result._cowdata.write().assign(_cowdata.data() + begin, _cowdata.data() + end);
    }
    return result;
}

template <typename D, typename E>
D PackedArray<D, E>::duplicate() const {
    D result;
    if (!_cowdata.empty()) {
        result._cowdata.write().assign(_cowdata.data(), _cowdata.data() + _cowdata.size());
    }
    return result;
}

template <typename D, typename E>
bool PackedArray<D, E>::operator==(const D &p_other) const {
    const SharedBuffer<E> &other = p_other._cowdata;
    return _cowdata.size() == other.size() &&
           std::equal(_cowdata.data(), _cowdata.data() + _cowdata.size(), other.data());
}

template <typename D, typename E>
bool PackedArray<D, E>::operator!=(const D &p_other) const {
    return !(*this == p_other);
}

template <typename D, typename E>
const E &PackedArray<D, E>::operator[](int64_t p_index) const {
    if (p_index < 0 || static_cast<uint64_t>(p_index) >= _cowdata.size()) {
        throw std::out_of_range("packed array index out of range");
    }
    return _cowdata.data()[p_index];
}

template <typename D, typename E>
E &PackedArray<D, E>::operator[](int64_t p_index) {
    if (p_index < 0 || static_cast<uint64_t>(p_index) >= _cowdata.size()) {
        throw std::out_of_range("packed array index out of range");
    }
    return _cowdata.pin()[p_index];
}

template <typename D, typename E>
const E *PackedArray<D, E>::ptr() const {
    return _cowdata.data();
}

template <typename D, typename E>
E *PackedArray<D, E>::ptrw() {
    return _cowdata.pin();
}

template <typename D, typename E>
typename PackedArray<D, E>::Iterator PackedArray<D, E>::begin() {
    return Iterator(_cowdata.pin());
}

template <typename D, typename E>
typename PackedArray<D, E>::Iterator PackedArray<D, E>::end() {
    E *data = _cowdata.pin();
    return Iterator(data == nullptr ? nullptr : data + _cowdata.size());
}

template <typename D, typename E>
typename PackedArray<D, E>::ConstIterator PackedArray<D, E>::begin() const {
    return ConstIterator(_cowdata.data());
}

template <typename D, typename E>
typename PackedArray<D, E>::ConstIterator PackedArray<D, E>::end() const {
    const E *data = _cowdata.data();
    return ConstIterator(data == nullptr ? nullptr : data + _cowdata.size());
}

template <typename D, typename E>
bool PackedArray<D, E>::_push_back(E p_value) {
    return !try_change([&] { _cowdata.write().push_back(std::move(p_value)); });
}

template <typename D, typename E>
void PackedArray<D, E>::_set(int64_t p_index, E p_value) {
    if (p_index < 0 || static_cast<uint64_t>(p_index) >= _cowdata.size()) {
        return;
    }
    _cowdata.write()[static_cast<size_t>(p_index)] = std::move(p_value);
}

template <typename D, typename E>
int64_t PackedArray<D, E>::_insert(int64_t p_at_index, E p_value) {
    if (p_at_index < 0 || static_cast<uint64_t>(p_at_index) > _cowdata.size()) {
        return ERR_INVALID_PARAMETER;
    }
    const bool done = try_change([&] {
        auto &items = _cowdata.write();
        items.insert(items.begin() + p_at_index, std::move(p_value));
    });
    return done ? OK : ERR_OUT_OF_MEMORY;
}

template <typename D, typename E>
void PackedArray<D, E>::_fill(const E &p_value) {
    if (!_cowdata.empty()) {
        auto &items = _cowdata.write();
        std::fill(items.begin(), items.end(), p_value);
    }
}

template <typename D, typename E>
int64_t PackedArray<D, E>::_find(const E &p_value, int64_t p_from) const {
    const int64_t size = static_cast<int64_t>(_cowdata.size());
    if (p_from < 0) {
        p_from += size;
        if (p_from < 0) {
            p_from = 0;
        }
    }
    for (int64_t i = p_from; i < size; ++i) {
        if (_cowdata.data()[i] == p_value) {
            return i;
        }
    }
    return -1;
}

template <typename D, typename E>
int64_t PackedArray<D, E>::_rfind(const E &p_value, int64_t p_from) const {
    const int64_t size = static_cast<int64_t>(_cowdata.size());
    if (p_from < 0) {
        p_from += size;
    }
    if (p_from >= size) {
        p_from = size - 1;
    }
    for (int64_t i = p_from; i >= 0; --i) {
        if (_cowdata.data()[i] == p_value) {
            return i;
        }
    }
    return -1;
}

template <typename D, typename E>
int64_t PackedArray<D, E>::_count(const E &p_value) const {
    const E *data = _cowdata.data();
    return static_cast<int64_t>(std::count(data, data + _cowdata.size(), p_value));
}

template class PackedArray<PackedInt32Array, int32_t>;
template class PackedArray<PackedStringArray, String>;

}  // namespace internal

// ---- PackedInt32Array ----

PackedInt32Array::PackedInt32Array() = default;
PackedInt32Array::PackedInt32Array(const PackedInt32Array &p_from) = default;
PackedInt32Array::PackedInt32Array(PackedInt32Array &&p_from) noexcept = default;
PackedInt32Array::PackedInt32Array(const Array &p_from) {
    for (int64_t i = 0; i < p_from.size(); ++i) {
        const int32_t value = p_from[i];
        _cowdata.write().push_back(value);
    }
}
PackedInt32Array::PackedInt32Array(std::initializer_list<int32_t> p_init) : PackedArray(p_init) {}
PackedInt32Array::~PackedInt32Array() = default;
PackedInt32Array &PackedInt32Array::operator=(const PackedInt32Array &p_other) = default;
PackedInt32Array &PackedInt32Array::operator=(PackedInt32Array &&p_other) noexcept = default;

bool PackedInt32Array::push_back(int64_t p_value) {
    return _push_back(low_32_bits(p_value));
}
bool PackedInt32Array::append(int64_t p_value) {
    return push_back(p_value);
}
void PackedInt32Array::set(int64_t p_index, int64_t p_value) {
    _set(p_index, low_32_bits(p_value));
}
int64_t PackedInt32Array::insert(int64_t p_at_index, int64_t p_value) {
    return _insert(p_at_index, low_32_bits(p_value));
}
void PackedInt32Array::fill(int64_t p_value) {
    _fill(low_32_bits(p_value));
}
// A value outside the int32 range matches no element.
bool PackedInt32Array::has(int64_t p_value) const {
    return find(p_value) != -1;
}
int64_t PackedInt32Array::find(int64_t p_value, int64_t p_from) const {
    if (p_value != low_32_bits(p_value)) {
        return -1;
    }
    return _find(low_32_bits(p_value), p_from);
}
int64_t PackedInt32Array::rfind(int64_t p_value, int64_t p_from) const {
    if (p_value != low_32_bits(p_value)) {
        return -1;
    }
    return _rfind(low_32_bits(p_value), p_from);
}
int64_t PackedInt32Array::count(int64_t p_value) const {
    if (p_value != low_32_bits(p_value)) {
        return 0;
    }
    return _count(low_32_bits(p_value));
}

// ---- PackedStringArray ----

PackedStringArray::PackedStringArray() = default;
PackedStringArray::PackedStringArray(const PackedStringArray &p_from) = default;
PackedStringArray::PackedStringArray(PackedStringArray &&p_from) noexcept = default;
PackedStringArray::PackedStringArray(const Array &p_from) {
    for (int64_t i = 0; i < p_from.size(); ++i) {
        _cowdata.write().push_back(p_from[i].stringify());
    }
}
PackedStringArray::PackedStringArray(std::initializer_list<String> p_init) : PackedArray(p_init) {}
PackedStringArray::~PackedStringArray() = default;
PackedStringArray &PackedStringArray::operator=(const PackedStringArray &p_other) = default;
PackedStringArray &PackedStringArray::operator=(PackedStringArray &&p_other) noexcept = default;

bool PackedStringArray::push_back(const String &p_value) {
    return _push_back(p_value);
}
bool PackedStringArray::append(const String &p_value) {
    return push_back(p_value);
}
void PackedStringArray::set(int64_t p_index, const String &p_value) {
    _set(p_index, p_value);
}
int64_t PackedStringArray::insert(int64_t p_at_index, const String &p_value) {
    return _insert(p_at_index, p_value);
}
void PackedStringArray::fill(const String &p_value) {
    _fill(p_value);
}
bool PackedStringArray::has(const String &p_value) const {
    return find(p_value) != -1;
}
int64_t PackedStringArray::find(const String &p_value, int64_t p_from) const {
    return _find(p_value, p_from);
}
int64_t PackedStringArray::rfind(const String &p_value, int64_t p_from) const {
    return _rfind(p_value, p_from);
}
int64_t PackedStringArray::count(const String &p_value) const {
    return _count(p_value);
}

}  // namespace godot
