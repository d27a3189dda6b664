// Array: a shared list of Variant values.
#include <godot_cpp/variant/array.hpp>
#include <godot_cpp/variant/packed_int32_array.hpp>
#include <godot_cpp/variant/packed_string_array.hpp>
#include <godot_cpp/variant/variant.hpp>

#include <new>
#include <stdexcept>
#include <utility>

namespace godot {

struct Array::Block {
    std::atomic<uint32_t> refs{1};
    std::vector<Variant> items;
};

void Array::_release() noexcept {
    if (_block != nullptr && _block->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        delete _block;
    }
    _block = nullptr;
}

std::vector<Variant> &Array::_items() {
    if (_block == nullptr) {
        _block = new Block();  // only after a move
    }
    return _block->items;
}

const std::vector<Variant> &Array::_items() const {
    static const std::vector<Variant> empty;
    return _block == nullptr ? empty : _block->items;
}

Array::Array() : _block(new Block()) {}

Array::Array(const Array &p_from) : _block(p_from._block) {
    if (_block != nullptr) {
        _block->refs.fetch_add(1, std::memory_order_relaxed);
    } else {
        _block = new Block();
    }
}

Array::Array(Array &&p_from) noexcept : _block(p_from._block) {
    p_from._block = nullptr;
}

Array::Array(const PackedInt32Array &p_from) : Array() {
    for (int32_t value : p_from) {
        _block->items.emplace_back(value);
    }
}

Array::Array(const PackedStringArray &p_from) : Array() {
    for (const String &value : p_from) {
        _block->items.emplace_back(value);
    }
}

Array::~Array() {
    _release();
}

Array &Array::operator=(const Array &p_other) {
    if (this != &p_other) {
        Array copy(p_other);
        std::swap(_block, copy._block);
    }
    return *this;
}

Array &Array::operator=(Array &&p_other) noexcept {
    if (this != &p_other) {
        _release();
        _block = p_other._block;
        p_other._block = nullptr;
    }
    return *this;
}

void Array::_ref(const Array &p_from) const {
    if (_block == p_from._block) {
        return;
    }
    Array keep(p_from);
    std::swap(_block, keep._block);
}

int64_t Array::size() const {
    return static_cast<int64_t>(_items().size());
}
bool Array::is_empty() const {
    return _items().empty();
}
void Array::clear() {
    _items().clear();
}

int64_t Array::resize(int64_t p_size) {
    if (p_size < 0) {
        return ERR_INVALID_PARAMETER;
    }
    try {
        _items().resize(static_cast<size_t>(p_size));
    } catch (const std::bad_alloc &) {
        return ERR_OUT_OF_MEMORY;
    } catch (const std::length_error &) {
        return ERR_OUT_OF_MEMORY;
    }
    return OK;
}

void Array::push_back(const Variant &p_value) {
    _items().push_back(p_value);
}
void Array::append(const Variant &p_value) {
    _items().push_back(p_value);
}

void Array::append_array(const Array &p_array) {
    const std::vector<Variant> copy = p_array._items();  // p_array may share our contents
    std::vector<Variant> &items = _items();
    items.insert(items.end(), copy.begin(), copy.end());
}

int64_t Array::insert(int64_t p_position, const Variant &p_value) {
    std::vector<Variant> &items = _items();
    if (p_position < 0) {
        p_position += static_cast<int64_t>(items.size());
    }
    if (p_position < 0 || static_cast<uint64_t>(p_position) > items.size()) {
        return ERR_INVALID_PARAMETER;
    }
    items.insert(items.begin() + p_position, p_value);
    return OK;
}

void Array::remove_at(int64_t p_position) {
    std::vector<Variant> &items = _items();
    if (p_position < 0) {
        p_position += static_cast<int64_t>(items.size());
    }
    if (p_position < 0 || static_cast<uint64_t>(p_position) >= items.size()) {
        return;
    }
    items.erase(items.begin() + p_position);
}

bool Array::has(const Variant &p_value) const {
    return find(p_value) != -1;
}

int64_t Array::find(const Variant &p_what, int64_t p_from) const {
    const std::vector<Variant> &items = _items();
    const int64_t count = static_cast<int64_t>(items.size());
    if (p_from < 0) {
        p_from += count;
        if (p_from < 0) {
            p_from = 0;
        }
    }
    for (int64_t i = p_from; i < count; ++i) {
        if (items[static_cast<size_t>(i)] == p_what) {
            return i;
        }
    }
    return -1;
}

Array Array::duplicate(bool p_deep) const {
    Array result;
    for (const Variant &value : _items()) {
        result._block->items.push_back(p_deep ? value.duplicate(true) : value);
    }
    return result;
}

const Variant &Array::operator[](int64_t p_index) const {
    const std::vector<Variant> &items = _items();
    if (p_index < 0 || static_cast<uint64_t>(p_index) >= items.size()) {
        throw std::out_of_range("Array index out of range");
    }
    return items[static_cast<size_t>(p_index)];
}

Variant &Array::operator[](int64_t p_index) {
    std::vector<Variant> &items = _items();
    if (p_index < 0 || static_cast<uint64_t>(p_index) >= items.size()) {
        throw std::out_of_range("Array index out of range");
    }
    return items[static_cast<size_t>(p_index)];
}

bool Array::operator==(const Array &p_other) const {
    if (_block == p_other._block) {
        return true;
    }
    const std::vector<Variant> &a = _items();
    const std::vector<Variant> &b = p_other._items();
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i]) {
            return false;
        }
    }
    return true;
}

bool Array::operator!=(const Array &p_other) const {
    return !(*this == p_other);
}

}  // namespace godot
