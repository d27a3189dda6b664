// Array: shared, reference-counted contents, with the engine's typing and read-only rules.
#include "values/array.hpp"

#include "host.hpp"
#include "values/container_type.hpp"
#include "values/shared_data.hpp"
#include "values/variant.hpp"

#include <algorithm>
#include <atomic>
#include <new>
#include <vector>

namespace orvane {
namespace engine {
namespace values {

// Implements the list as a handle on one counted block, which holds the elements, the element type
// and the read-only flag, so copies share all three. A changing operation first asks writable(),
// then checks the range where it takes an index, then lets the type validate a private copy of the
// incoming values, and only then touches the shared list. Operations that drop elements move them
// out first, so that they are destroyed once the list is consistent again. A moved-from Array has
// a null data_, which size() and the type queries read as empty and untyped.
struct Array::Data {
    // Starts at 1 for the Array that creates the block, so the default constructor adds no
    // reference.
    std::atomic<uint32_t> refs{1};
    std::vector<Variant> items;
    bool read_only = false;
    ContainerType type;
};

namespace {

// The elements of p_source as a list of this type would hold them; false (after the type's error
// line) when one of them does not fit.
bool validated_copy(const ContainerType &p_type, const Array &p_source, const char *p_operation,
                    std::vector<Variant> &r_values) {
    // Works in a separate vector, so a refusal halfway leaves the caller's list untouched;
    // r_values may then hold the elements accepted so far.
    r_values.reserve(static_cast<size_t>(p_source.size()));
    for (int64_t i = 0; i < p_source.size(); ++i) {
        // A copy, since validate may convert the value and p_source must not change.
        Variant value = p_source[i];
        if (!p_type.validate(value, p_operation)) {
            return false;
        }
        r_values.push_back(std::move(value));
    }
    return true;
}

}  // namespace

Array::Array() : data_(new Data()) {}

Array::Array(const Array &p_other) noexcept : data_(p_other.data_) {
    add_ref(data_);
}

// Takes over p_other's reference, so the count stays as it is.
Array::Array(Array &&p_other) noexcept : data_(p_other.data_) {
    p_other.data_ = nullptr;
}

Array &Array::operator=(const Array &p_other) noexcept {
    // Handles that already share a block, self-assignment included, need no change of the count.
    if (data_ != p_other.data_) {
        add_ref(p_other.data_);
        release(data_);
        data_ = p_other.data_;
    }
    return *this;
}

Array &Array::operator=(Array &&p_other) noexcept {
    // Compares the handles, not the blocks: two Arrays sharing one block still go through, and the
    // count drops by one as p_other gives up its share.
    if (this != &p_other) {
        release(data_);
        data_ = p_other.data_;
        p_other.data_ = nullptr;
    }
    return *this;
}

Array::~Array() {
    release(data_);
}

// Delegates to the default constructor, so the destructor releases the block if copying the values
// throws.
Array::Array(std::initializer_list<Variant> p_values) : Array() {
    data_->items.assign(p_values.begin(), p_values.end());
}

int64_t Array::size() const noexcept {
    return data_ == nullptr ? 0 : static_cast<int64_t>(data_->items.size());
}

const Variant &Array::operator[](int64_t p_index) const noexcept {
    return data_->items[static_cast<size_t>(p_index)];
}

Variant *Array::getptr(int64_t p_index) noexcept {
    // size() is 0 for a null data_, so the range check ends the test before read_only is looked
    // up. A write through the returned pointer does not pass the type's validate, and a later
    // insertion may move the elements and leave the pointer dangling.
    if (p_index < 0 || p_index >= size() || data_->read_only) {
        return nullptr;
    }
    return &data_->items[static_cast<size_t>(p_index)];
}

const Variant *Array::getptr(int64_t p_index) const noexcept {
    if (p_index < 0 || p_index >= size()) {
        return nullptr;
    }
    return &data_->items[static_cast<size_t>(p_index)];
}

Variant Array::get(int64_t p_index) const {
    const Variant *value = getptr(p_index);
    return value == nullptr ? Variant() : *value;
}

bool Array::set(int64_t p_index, const Variant &p_value) {
    if (!writable(data_, "Array")) {
        return false;
    }
    if (p_index < 0 || p_index >= size()) {
        report_error("Index p_index = " + std::to_string(p_index) +
                     " is out of bounds (size() = " + std::to_string(size()) + ").");
        return false;
    }
    // validate may convert the value to the element type, so it works on a copy and the converted
    // one is stored.
    Variant value = p_value;
    if (!data_->type.validate(value, "set")) {
        return false;
    }
    data_->items[static_cast<size_t>(p_index)] = std::move(value);
    return true;
}

bool Array::push_back(const Variant &p_value) {
    // Goes through insert for its checks; a type error therefore names "insert" as the operation.
    return insert(size(), p_value);
}

bool Array::insert(int64_t p_index, const Variant &p_value) {
    if (!writable(data_, "Array")) {
        return false;
    }
    // Unlike in set, the index may equal size(), which appends: with 3 elements, 0 to 3 pass and 4
    // is refused.
    if (p_index < 0 || p_index > size()) {
        report_error("Index p_index = " + std::to_string(p_index) +
                     " is out of bounds (size() = " + std::to_string(size()) + ").");
        return false;
    }
    // The copy also keeps the value intact when p_value refers to an element of this array, which
    // the insertion shifts.
    Variant value = p_value;
    if (!data_->type.validate(value, "insert")) {
        return false;
    }
    data_->items.insert(data_->items.begin() + p_index, std::move(value));
    return true;
}

bool Array::append_array(const Array &p_other) {
    if (!writable(data_, "Array")) {
        return false;
    }
    // All values are validated before the first is added, so it is all or nothing. Appending an
    // array to itself works too, as the source is read in full beforehand: [1, 2] becomes [1, 2,
    // 1, 2].
    std::vector<Variant> values;
    if (!validated_copy(data_->type, p_other, "append_array", values)) {
        return false;
    }
    // Room is made up front, so the list does not reallocate while the values are moved in.
    data_->items.reserve(data_->items.size() + values.size());
    for (Variant &value : values) {
        data_->items.push_back(std::move(value));
    }
    return true;
}

bool Array::remove_at(int64_t p_index) {
    if (!writable(data_, "Array")) {
        return false;
    }
    if (p_index < 0 || p_index >= size()) {
        report_error("Index p_index = " + std::to_string(p_index) +
                     " is out of bounds (size() = " + std::to_string(size()) + ").");
        return false;
    }
    // The element leaves the array before it is destroyed (it may hold the array itself).
    Variant removed = std::move(data_->items[static_cast<size_t>(p_index)]);
    data_->items.erase(data_->items.begin() + p_index);
    return true;
}

bool Array::erase(const Variant &p_value) {
    // Without a match this returns false with no error line, and the read-only check in remove_at
    // is not reached.
    const int64_t at = find(p_value);
    return at >= 0 && remove_at(at);
}

bool Array::resize(int64_t p_size) {
    if (!writable(data_, "Array")) {
        return false;
    }
    if (p_size < 0) {
        return false;
    }
    const size_t old_size = data_->items.size();
    if (static_cast<size_t>(p_size) < old_size) {
        // The cut elements move to a local that is destroyed on return, after the list has its new
        // length: from 5 to 2, elements 2, 3 and 4 go there.
        std::vector<Variant> removed(std::make_move_iterator(data_->items.begin() + p_size),
                                     std::make_move_iterator(data_->items.end()));
        data_->items.resize(static_cast<size_t>(p_size));
        return true;
    }
    // One default value is made and copied into each new slot.
    const Variant fill = data_->type.default_value();
    data_->items.resize(static_cast<size_t>(p_size), fill);
    return true;
}

bool Array::clear() {
    if (!writable(data_, "Array")) {
        return false;
    }
    std::vector<Variant> removed;
    removed.swap(data_->items);  // destroyed after the array is empty
    return true;
}

bool Array::assign(const Array &p_other) {
    if (!writable(data_, "Array")) {
        return false;
    }
    std::vector<Variant> values;
    if (!validated_copy(data_->type, p_other, "assign", values)) {
        return false;
    }
    // The old elements are now in the local vector and are destroyed on return, when the array
    // already shows its new contents. The element type stays this array's own.
    data_->items.swap(values);
    return true;
}

int64_t Array::find(const Variant &p_value, int64_t p_from) const {
    // A negative start counts as 0, not from the end; a start at or past size() gives -1.
    for (int64_t i = p_from < 0 ? 0 : p_from; i < size(); ++i) {
        if ((*this)[i] == p_value) {
            return i;
        }
    }
    return -1;
}

Array Array::duplicate(bool p_deep) const {
    Array result;
    if (data_ == nullptr) {
        return result;
    }
    // The type is copied but not the read-only flag, so the duplicate of a read-only array can be
    // changed. Since the type is the same, the elements need no validation.
    result.data_->type = data_->type;
    result.data_->items.reserve(data_->items.size());
    for (const Variant &value : data_->items) {
        result.data_->items.push_back(p_deep ? value.duplicate(true) : value);
    }
    return result;
}

// Only an empty array can be typed, so no stored element ever has to be checked against the new
// type.
bool Array::set_typed(GDExtensionVariantType p_type, const StringName &p_class_name,
                      const Variant &p_script) {
    if (!writable(data_, "Array")) {
        return false;
    }
    if (!data_->items.empty()) {
        report_error("Type can only be set when array is empty.");
        return false;
    }
    if (data_->type.is_typed()) {
        report_error("Type can only be set once.");
        return false;
    }
    return data_->type.set(p_type, p_class_name, p_script);
}

bool Array::is_typed() const noexcept {
    return data_ != nullptr && data_->type.is_typed();
}

GDExtensionVariantType Array::get_typed_builtin() const noexcept {
    return data_ == nullptr ? GDEXTENSION_VARIANT_TYPE_NIL : data_->type.type;
}

StringName Array::get_typed_class_name() const noexcept {
    return data_ == nullptr ? StringName() : data_->type.class_name;
}

Variant Array::get_typed_script() const {
    return data_ == nullptr ? Variant() : data_->type.script;
}

void Array::make_read_only() noexcept {
    if (data_ != nullptr) {
        // The flag sits in the shared block, so every copy of this array becomes read-only with
        // it.
        data_->read_only = true;
    }
}

bool Array::is_read_only() const noexcept {
    return data_ != nullptr && data_->read_only;
}

// Compares elements only: type and read-only flag do not count, so two empty arrays of different
// types are equal.
bool Array::operator==(const Array &p_other) const {
    if (data_ == p_other.data_) {
        return true;
    }
    if (size() != p_other.size()) {
        return false;
    }
    // Guards against arrays that contain themselves, which would otherwise recurse without end; it
    // is keyed by the left-hand block.
    RecursionGuard guard(id());
    if (!guard.entered()) {
        return true;  // the same structure all the way down, as far as it is looked at
    }
    for (int64_t i = 0; i < size(); ++i) {
        if ((*this)[i] != p_other[i]) {
            return false;
        }
    }
    return true;
}

uint32_t Array::hash() const {
    // An empty array hashes to this seed, 177573 plus the type's number. An array met again inside
    // itself adds just the seed, which ends the recursion.
    uint32_t h = 5381u * 33u + static_cast<uint32_t>(GDEXTENSION_VARIANT_TYPE_ARRAY);
    RecursionGuard guard(id());
    if (!guard.entered()) {
        return h;
    }
    for (int64_t i = 0; i < size(); ++i) {
        // Multiplying before adding makes the order count; unsigned overflow simply wraps. As the
        // elements feed the hash, changing one usually changes it.
        h = h * 33u + (*this)[i].hash();
    }
    return h;
}

}  // namespace values
}  // namespace engine
}  // namespace orvane
