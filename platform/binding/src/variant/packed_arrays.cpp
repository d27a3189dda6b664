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

template <typename E>
struct Ops {
    using Buffer = internal::SharedBuffer<E>;

    static const E &at(const Buffer &p_buffer, int64_t p_index) {
        if (p_index < 0 || static_cast<uint64_t>(p_index) >= p_buffer.size()) {
            throw std::out_of_range("packed array index out of range");
        }
        return p_buffer.data()[p_index];
    }

    static E &at(Buffer &p_buffer, int64_t p_index) {
        if (p_index < 0 || static_cast<uint64_t>(p_index) >= p_buffer.size()) {
            throw std::out_of_range("packed array index out of range");
        }
        return p_buffer.pin()[p_index];
    }

    static bool push_back(Buffer &p_buffer, E p_value) {
        // false on success, like the engine
        return !try_change([&] { p_buffer.write().push_back(std::move(p_value)); });
    }

    static void set(Buffer &p_buffer, int64_t p_index, E p_value) {
        if (p_index < 0 || static_cast<uint64_t>(p_index) >= p_buffer.size()) {
            return;
        }
        p_buffer.write()[static_cast<size_t>(p_index)] = std::move(p_value);
    }

    static int64_t resize(Buffer &p_buffer, int64_t p_new_size) {
        if (p_new_size < 0) {
            return ERR_INVALID_PARAMETER;
        }
        if (p_new_size == 0) {
            p_buffer.clear();
            return OK;
        }
        if (static_cast<uint64_t>(p_new_size) == p_buffer.size()) {
            return OK;
        }
        // std::vector::resize leaves the elements as they were when it throws.
        const bool done =
            try_change([&] { p_buffer.write().resize(static_cast<size_t>(p_new_size)); });
        return done ? OK : ERR_OUT_OF_MEMORY;
    }

    static void remove_at(Buffer &p_buffer, int64_t p_index) {
        if (p_index < 0 || static_cast<uint64_t>(p_index) >= p_buffer.size()) {
            return;
        }
        if (p_buffer.size() == 1) {
            p_buffer.clear();
            return;
        }
        std::vector<E> &items = p_buffer.write();
        items.erase(items.begin() + p_index);
    }

    static int64_t insert(Buffer &p_buffer, int64_t p_index, E p_value) {
        if (p_index < 0 || static_cast<uint64_t>(p_index) > p_buffer.size()) {
            return ERR_INVALID_PARAMETER;
        }
        const bool done = try_change([&] {
            std::vector<E> &items = p_buffer.write();
            items.insert(items.begin() + p_index, std::move(p_value));
        });
        return done ? OK : ERR_OUT_OF_MEMORY;
    }

    static void append_array(Buffer &p_buffer, const Buffer &p_other) {
        if (p_other.empty()) {
            return;
        }
        if (p_buffer.empty()) {
            p_buffer = p_other;
            return;
        }
        const Buffer keep(p_other);  // p_other may be p_buffer
        std::vector<E> &items = p_buffer.write();
        items.insert(items.end(), keep.data(), keep.data() + keep.size());
    }

    static void fill(Buffer &p_buffer, const E &p_value) {
        if (!p_buffer.empty()) {
            std::vector<E> &items = p_buffer.write();
            std::fill(items.begin(), items.end(), p_value);
        }
    }

    static int64_t find(const Buffer &p_buffer, const E &p_value, int64_t p_from) {
        const int64_t size = static_cast<int64_t>(p_buffer.size());
        if (p_from < 0) {
            p_from += size;
            if (p_from < 0) {
                p_from = 0;
            }
        }
        for (int64_t i = p_from; i < size; ++i) {
            if (p_buffer.data()[i] == p_value) {
                return i;
            }
        }
        return -1;
    }

    static int64_t rfind(const Buffer &p_buffer, const E &p_value, int64_t p_from) {
        const int64_t size = static_cast<int64_t>(p_buffer.size());
        if (p_from < 0) {
            p_from += size;
        }
        if (p_from >= size) {
            p_from = size - 1;
        }
        for (int64_t i = p_from; i >= 0; --i) {
            if (p_buffer.data()[i] == p_value) {
                return i;
            }
        }
        return -1;
    }

    static int64_t count(const Buffer &p_buffer, const E &p_value) {
        const E *data = p_buffer.data();
        return static_cast<int64_t>(std::count(data, data + p_buffer.size(), p_value));
    }

    static void reverse(Buffer &p_buffer) {
        if (p_buffer.size() > 1) {
            std::vector<E> &items = p_buffer.write();
            std::reverse(items.begin(), items.end());
        }
    }

    static void sort(Buffer &p_buffer) {
        if (p_buffer.size() > 1) {
            std::vector<E> &items = p_buffer.write();
            std::sort(items.begin(), items.end());
        }
    }

    static Buffer slice(const Buffer &p_buffer, int64_t p_begin, int64_t p_end) {
        const int64_t size = static_cast<int64_t>(p_buffer.size());
        auto clamp = [size](int64_t p_position) {
            if (p_position < 0) {
                p_position += size;
            }
            return std::min(std::max(p_position, int64_t(0)), size);
        };
        const int64_t begin = clamp(p_begin);
        const int64_t end = clamp(p_end);
        Buffer result;
        if (begin < end) {
            result.write().assign(p_buffer.data() + begin, p_buffer.data() + end);
        }
        return result;
    }

    static bool equal(const Buffer &p_a, const Buffer &p_b) {
        return p_a.size() == p_b.size() &&
               std::equal(p_a.data(), p_a.data() + p_a.size(), p_b.data());
    }

    static Buffer from_list(std::initializer_list<E> p_init) {
        Buffer result;
        if (p_init.size() > 0) {
            result.write().assign(p_init.begin(), p_init.end());
        }
        return result;
    }

    static Buffer deep_copy(const Buffer &p_buffer) {
        Buffer result;
        if (!p_buffer.empty()) {
            result.write().assign(p_buffer.data(), p_buffer.data() + p_buffer.size());
        }
        return result;
    }
};

using IntOps = Ops<int32_t>;
using StringOps = Ops<String>;

int32_t low_32_bits(int64_t p_value) {
    return static_cast<int32_t>(static_cast<uint32_t>(p_value));
}

}  // namespace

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
PackedInt32Array::PackedInt32Array(std::initializer_list<int32_t> p_init)
    : _cowdata(IntOps::from_list(p_init)) {}
PackedInt32Array::~PackedInt32Array() = default;
PackedInt32Array &PackedInt32Array::operator=(const PackedInt32Array &p_other) = default;
PackedInt32Array &PackedInt32Array::operator=(PackedInt32Array &&p_other) noexcept = default;

int64_t PackedInt32Array::size() const {
    return static_cast<int64_t>(_cowdata.size());
}
bool PackedInt32Array::is_empty() const {
    return _cowdata.empty();
}
bool PackedInt32Array::push_back(int64_t p_value) {
    return IntOps::push_back(_cowdata, low_32_bits(p_value));
}
bool PackedInt32Array::append(int64_t p_value) {
    return push_back(p_value);
}
void PackedInt32Array::append_array(const PackedInt32Array &p_array) {
    IntOps::append_array(_cowdata, p_array._cowdata);
}
void PackedInt32Array::set(int64_t p_index, int64_t p_value) {
    IntOps::set(_cowdata, p_index, low_32_bits(p_value));
}
int64_t PackedInt32Array::resize(int64_t p_new_size) {
    return IntOps::resize(_cowdata, p_new_size);
}
void PackedInt32Array::clear() {
    _cowdata.clear();
}
void PackedInt32Array::remove_at(int64_t p_index) {
    IntOps::remove_at(_cowdata, p_index);
}
int64_t PackedInt32Array::insert(int64_t p_at_index, int64_t p_value) {
    return IntOps::insert(_cowdata, p_at_index, low_32_bits(p_value));
}
void PackedInt32Array::fill(int64_t p_value) {
    IntOps::fill(_cowdata, low_32_bits(p_value));
}
// A value outside the int32 range matches no element.
bool PackedInt32Array::has(int64_t p_value) const {
    return find(p_value) != -1;
}
int64_t PackedInt32Array::find(int64_t p_value, int64_t p_from) const {
    if (p_value != low_32_bits(p_value)) {
        return -1;
    }
    return IntOps::find(_cowdata, low_32_bits(p_value), p_from);
}
int64_t PackedInt32Array::rfind(int64_t p_value, int64_t p_from) const {
    if (p_value != low_32_bits(p_value)) {
        return -1;
    }
    return IntOps::rfind(_cowdata, low_32_bits(p_value), p_from);
}
int64_t PackedInt32Array::count(int64_t p_value) const {
    if (p_value != low_32_bits(p_value)) {
        return 0;
    }
    return IntOps::count(_cowdata, low_32_bits(p_value));
}
void PackedInt32Array::reverse() {
    IntOps::reverse(_cowdata);
}
void PackedInt32Array::sort() {
    IntOps::sort(_cowdata);
}
PackedInt32Array PackedInt32Array::slice(int64_t p_begin, int64_t p_end) const {
    PackedInt32Array result;
    result._cowdata = IntOps::slice(_cowdata, p_begin, p_end);
    return result;
}
PackedInt32Array PackedInt32Array::duplicate() const {
    PackedInt32Array result;
    result._cowdata = IntOps::deep_copy(_cowdata);
    return result;
}
bool PackedInt32Array::operator==(const PackedInt32Array &p_other) const {
    return IntOps::equal(_cowdata, p_other._cowdata);
}
bool PackedInt32Array::operator!=(const PackedInt32Array &p_other) const {
    return !(*this == p_other);
}
const int32_t &PackedInt32Array::operator[](int64_t p_index) const {
    return IntOps::at(_cowdata, p_index);
}
int32_t &PackedInt32Array::operator[](int64_t p_index) {
    return IntOps::at(_cowdata, p_index);
}
const int32_t *PackedInt32Array::ptr() const {
    return _cowdata.data();
}
int32_t *PackedInt32Array::ptrw() {
    return _cowdata.pin();
}
PackedInt32Array::Iterator PackedInt32Array::begin() {
    return Iterator(_cowdata.pin());
}
PackedInt32Array::Iterator PackedInt32Array::end() {
    int32_t *data = _cowdata.pin();
    return Iterator(data == nullptr ? nullptr : data + _cowdata.size());
}
PackedInt32Array::ConstIterator PackedInt32Array::begin() const {
    return ConstIterator(_cowdata.data());
}
PackedInt32Array::ConstIterator PackedInt32Array::end() const {
    const int32_t *data = _cowdata.data();
    return ConstIterator(data == nullptr ? nullptr : data + _cowdata.size());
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
PackedStringArray::PackedStringArray(std::initializer_list<String> p_init)
    : _cowdata(StringOps::from_list(p_init)) {}
PackedStringArray::~PackedStringArray() = default;
PackedStringArray &PackedStringArray::operator=(const PackedStringArray &p_other) = default;
PackedStringArray &PackedStringArray::operator=(PackedStringArray &&p_other) noexcept = default;

int64_t PackedStringArray::size() const {
    return static_cast<int64_t>(_cowdata.size());
}
bool PackedStringArray::is_empty() const {
    return _cowdata.empty();
}
bool PackedStringArray::push_back(const String &p_value) {
    return StringOps::push_back(_cowdata, p_value);
}
bool PackedStringArray::append(const String &p_value) {
    return push_back(p_value);
}
void PackedStringArray::append_array(const PackedStringArray &p_array) {
    StringOps::append_array(_cowdata, p_array._cowdata);
}
void PackedStringArray::set(int64_t p_index, const String &p_value) {
    StringOps::set(_cowdata, p_index, p_value);
}
int64_t PackedStringArray::resize(int64_t p_new_size) {
    return StringOps::resize(_cowdata, p_new_size);
}
void PackedStringArray::clear() {
    _cowdata.clear();
}
void PackedStringArray::remove_at(int64_t p_index) {
    StringOps::remove_at(_cowdata, p_index);
}
int64_t PackedStringArray::insert(int64_t p_at_index, const String &p_value) {
    return StringOps::insert(_cowdata, p_at_index, p_value);
}
void PackedStringArray::fill(const String &p_value) {
    StringOps::fill(_cowdata, p_value);
}
bool PackedStringArray::has(const String &p_value) const {
    return find(p_value) != -1;
}
int64_t PackedStringArray::find(const String &p_value, int64_t p_from) const {
    return StringOps::find(_cowdata, p_value, p_from);
}
int64_t PackedStringArray::rfind(const String &p_value, int64_t p_from) const {
    return StringOps::rfind(_cowdata, p_value, p_from);
}
int64_t PackedStringArray::count(const String &p_value) const {
    return StringOps::count(_cowdata, p_value);
}
void PackedStringArray::reverse() {
    StringOps::reverse(_cowdata);
}
void PackedStringArray::sort() {
    StringOps::sort(_cowdata);
}
PackedStringArray PackedStringArray::slice(int64_t p_begin, int64_t p_end) const {
    PackedStringArray result;
    result._cowdata = StringOps::slice(_cowdata, p_begin, p_end);
    return result;
}
PackedStringArray PackedStringArray::duplicate() const {
    PackedStringArray result;
    result._cowdata = StringOps::deep_copy(_cowdata);
    return result;
}
bool PackedStringArray::operator==(const PackedStringArray &p_other) const {
    return StringOps::equal(_cowdata, p_other._cowdata);
}
bool PackedStringArray::operator!=(const PackedStringArray &p_other) const {
    return !(*this == p_other);
}
const String &PackedStringArray::operator[](int64_t p_index) const {
    return StringOps::at(_cowdata, p_index);
}
String &PackedStringArray::operator[](int64_t p_index) {
    return StringOps::at(_cowdata, p_index);
}
const String *PackedStringArray::ptr() const {
    return _cowdata.data();
}
String *PackedStringArray::ptrw() {
    return _cowdata.pin();
}
PackedStringArray::Iterator PackedStringArray::begin() {
    return Iterator(_cowdata.pin());
}
PackedStringArray::Iterator PackedStringArray::end() {
    String *data = _cowdata.pin();
    return Iterator(data == nullptr ? nullptr : data + _cowdata.size());
}
PackedStringArray::ConstIterator PackedStringArray::begin() const {
    return ConstIterator(_cowdata.data());
}
PackedStringArray::ConstIterator PackedStringArray::end() const {
    const String *data = _cowdata.data();
    return ConstIterator(data == nullptr ? nullptr : data + _cowdata.size());
}

}  // namespace godot
