// Dictionary: shared, reference-counted, insertion-ordered entries with a hash index.
#include "values/dictionary.hpp"

#include "host.hpp"
#include "values/container_type.hpp"
#include "values/shared_data.hpp"
#include "values/variant.hpp"

#include <atomic>
#include <new>
#include <unordered_map>
#include <utility>
#include <vector>

namespace orvane {
namespace engine {
namespace values {

namespace {

// Keeps key-value pairs in a vector in insertion order, with a hash index from key to vector
// position, inside a counted block that copies share. A lookup goes through the index to the
// entry, so an insert or erase must update both. Changes first pass writable() and then the type
// checks, and set() stores through the slot that get_or_add() finds or creates. A moved-from
// object holds no block and reads as empty. Comparison and hashing recurse through the contents
// under a depth guard.
struct KeyHash {
    size_t operator()(const Variant &p_key) const { return p_key.hash(); }
};
// Must agree with KeyHash: keys that compare equal here need the same hash, or the index would
// look in the wrong bucket.
struct KeyEqual {
    bool operator()(const Variant &p_a, const Variant &p_b) const { return p_a.hash_compare(p_b); }
};

}  // namespace

struct Dictionary::Data {
    std::atomic<uint32_t> refs{1};
    std::vector<std::pair<Variant, Variant>> entries;              // insertion order
    std::unordered_map<Variant, size_t, KeyHash, KeyEqual> index;  // key -> position
    bool read_only = false;
    ContainerType key_type;
    ContainerType value_type;
};

Dictionary::Dictionary() : data_(new Data()) {}

Dictionary::Dictionary(const Dictionary &p_other) noexcept : data_(p_other.data_) {
    add_ref(data_);
}

Dictionary::Dictionary(Dictionary &&p_other) noexcept : data_(p_other.data_) {
    p_other.data_ = nullptr;
}

Dictionary &Dictionary::operator=(const Dictionary &p_other) noexcept {
    if (data_ != p_other.data_) {
        add_ref(p_other.data_);
        release(data_);
        data_ = p_other.data_;
    }
    return *this;
}

Dictionary &Dictionary::operator=(Dictionary &&p_other) noexcept {
    if (this != &p_other) {
        release(data_);
        data_ = p_other.data_;
        p_other.data_ = nullptr;
    }
    return *this;
}

Dictionary::~Dictionary() {
    release(data_);
}

int64_t Dictionary::size() const noexcept {
    return data_ == nullptr ? 0 : static_cast<int64_t>(data_->entries.size());
}

const Variant *Dictionary::getptr(const Variant &p_key) const {
    if (data_ == nullptr) {
        return nullptr;
    }
    const auto found = data_->index.find(p_key);
    // The pointer leads into the entries vector, so it dangles once an insert reallocates the
    // vector, and an erase may leave it on another entry.
    return found == data_->index.end() ? nullptr : &data_->entries[found->second].second;
}

Variant *Dictionary::getptr(const Variant &p_key) {
    return const_cast<Variant *>(static_cast<const Dictionary *>(this)->getptr(p_key));
}

bool Dictionary::has(const Variant &p_key) const {
    return getptr(p_key) != nullptr;
}

Variant Dictionary::get(const Variant &p_key, const Variant &p_default) const {
    const Variant *value = getptr(p_key);
    return value == nullptr ? p_default : *value;
}

Variant *Dictionary::get_or_add(const Variant &p_key) {
    if (data_ != nullptr && !data_->read_only) {
        if (Variant *value = getptr(p_key)) {
            return value;
        }
    }
    if (!writable(data_, "Dictionary")) {
        return nullptr;
    }
    Variant key = p_key;
    if (!data_->key_type.validate(key, "add a key")) {
        return nullptr;
    }
    // Reserving first means the append below need not grow the vector after the index already
    // names the new position; if this throws, both parts are untouched.
    data_->entries.reserve(data_->entries.size() + 1);
    data_->index.emplace(key, data_->entries.size());
    data_->entries.emplace_back(std::move(key), data_->value_type.default_value());
    return &data_->entries.back().second;
}

bool Dictionary::set(const Variant &p_key, const Variant &p_value) {
    if (!writable(data_, "Dictionary")) {
        return false;
    }
    // The copy gives validate() something to convert and stays valid if p_value lives in the
    // entries, which get_or_add() may reallocate. Checking the value before asking for the slot
    // keeps a refused value from leaving a new key behind with a default.
    Variant value = p_value;
    if (!data_->value_type.validate(value, "set a value")) {
        return false;
    }
    Variant *slot = get_or_add(p_key);
    if (slot == nullptr) {
        return false;
    }
    *slot = std::move(value);
    return true;
}

bool Dictionary::erase(const Variant &p_key) {
    if (!writable(data_, "Dictionary")) {
        return false;
    }
    const auto found = data_->index.find(p_key);
    if (found == data_->index.end()) {
        return false;
    }
    // Read out now, because erasing from the index invalidates the iterator.
    const size_t position = found->second;
    data_->index.erase(found);
    // The entry leaves before it is destroyed (it may hold the dictionary itself).
    std::pair<Variant, Variant> removed = std::move(data_->entries[position]);
    data_->entries.erase(data_->entries.begin() + static_cast<std::ptrdiff_t>(position));
    // Entries behind the gap have moved down by one, so their positions must follow: erasing
    // position 1 of 4 turns 2 and 3 into 1 and 2. This walks the whole index, so an erase costs
    // time linear in the size.
    for (auto &entry : data_->index) {
        if (entry.second > position) {
            --entry.second;
        }
    }
    return true;
}

bool Dictionary::clear() {
    if (!writable(data_, "Dictionary")) {
        return false;
    }
    // Swapping the pairs into a local delays their destruction until the function returns, when
    // the dictionary is already empty.
    std::vector<std::pair<Variant, Variant>> removed;
    removed.swap(data_->entries);
    data_->index.clear();
    return true;
}

// Neither the index nor data_ is checked, so p_index must lie from 0 to size() - 1.
const Variant &Dictionary::key_at(int64_t p_index) const noexcept {
    return data_->entries[static_cast<size_t>(p_index)].first;
}

const Variant &Dictionary::value_at(int64_t p_index) const noexcept {
    return data_->entries[static_cast<size_t>(p_index)].second;
}

Array Dictionary::keys() const {
    Array result;
    for (int64_t i = 0; i < size(); ++i) {
        // A refused append becomes an exception, so the caller does not get a partial list.
        if (!result.push_back(key_at(i))) {
            throw std::bad_alloc();
        }
    }
    return result;
}

Array Dictionary::values() const {
    Array result;
    for (int64_t i = 0; i < size(); ++i) {
        if (!result.push_back(value_at(i))) {
            throw std::bad_alloc();
        }
    }
    return result;
}

Dictionary Dictionary::duplicate(bool p_deep) const {
    Dictionary result;
    if (data_ == nullptr) {
        return result;
    }
    // The types carry over but the read-only flag does not, so a copy of a read-only dictionary
    // can be changed.
    result.data_->key_type = data_->key_type;
    result.data_->value_type = data_->value_type;
    result.data_->entries.reserve(data_->entries.size());
    for (const auto &entry : data_->entries) {
        Variant key = p_deep ? entry.first.duplicate(true) : entry.first;
        // The index copies the key before the next statement moves it away, and the size before
        // the append is the new position: the third pair gets 2.
        result.data_->index.emplace(key, result.data_->entries.size());
        result.data_->entries.emplace_back(std::move(key),
                                           p_deep ? entry.second.duplicate(true) : entry.second);
    }
    return result;
}

bool Dictionary::set_typed(GDExtensionVariantType p_key_type, const StringName &p_key_class_name,
                           const Variant &p_key_script, GDExtensionVariantType p_value_type,
                           const StringName &p_value_class_name, const Variant &p_value_script) {
    if (!writable(data_, "Dictionary")) {
        return false;
    }
    if (!data_->entries.empty()) {
        report_error("Type can only be set when dictionary is empty.");
        return false;
    }
    // Typing either side counts, so keys and values must be typed in the same call. A call with
    // NIL for both leaves the dictionary untyped and still open to a later one.
    if (is_typed()) {
        report_error("Type can only be set once.");
        return false;
    }
    // Both types are built in locals first, so a bad value type does not leave the key type
    // already changed.
    ContainerType key_type;
    ContainerType value_type;
    if (!key_type.set(p_key_type, p_key_class_name, p_key_script) ||
        !value_type.set(p_value_type, p_value_class_name, p_value_script)) {
        return false;
    }
    data_->key_type = std::move(key_type);
    data_->value_type = std::move(value_type);
    return true;
}

bool Dictionary::is_typed() const noexcept {
    return data_ != nullptr && (data_->key_type.is_typed() || data_->value_type.is_typed());
}

GDExtensionVariantType Dictionary::get_typed_key_builtin() const noexcept {
    return data_ == nullptr ? GDEXTENSION_VARIANT_TYPE_NIL : data_->key_type.type;
}

GDExtensionVariantType Dictionary::get_typed_value_builtin() const noexcept {
    return data_ == nullptr ? GDEXTENSION_VARIANT_TYPE_NIL : data_->value_type.type;
}

void Dictionary::make_read_only() noexcept {
    if (data_ != nullptr) {
        // The flag sits in the shared block, so it also binds the other copies that share it, and
        // no method here clears it.
        data_->read_only = true;
    }
}

bool Dictionary::is_read_only() const noexcept {
    return data_ != nullptr && data_->read_only;
}

bool Dictionary::operator==(const Dictionary &p_other) const {
    if (data_ == p_other.data_) {
        return true;
    }
    // A null block and an empty one both have size 0 and so compare equal.
    if (size() != p_other.size()) {
        return false;
    }
    RecursionGuard guard(id());
    if (!guard.entered()) {
        // Past the depth limit the pair counts as equal, which ends the comparison of dictionaries
        // that hold themselves; differences nested deeper go unseen.
        return true;
    }
    for (int64_t i = 0; i < size(); ++i) {
        // The other side is searched by key, so position plays no part: {a: 1, b: 2} equals {b: 2,
        // a: 1}. With equal sizes and unique keys, checking one direction is enough.
        const Variant *other = p_other.getptr(key_at(i));
        if (other == nullptr || *other != value_at(i)) {
            return false;
        }
    }
    return true;
}

uint32_t Dictionary::hash() const {
    uint32_t h = 5381u * 33u + static_cast<uint32_t>(GDEXTENSION_VARIANT_TYPE_DICTIONARY);
    RecursionGuard guard(id());
    if (!guard.entered()) {
        // Past the depth limit only the starting value is returned, the same as for an empty
        // dictionary, so a dictionary inside itself still gets a finite hash.
        return h;
    }
    for (int64_t i = 0; i < size(); ++i) {
        // Each step multiplies by 33 and adds, wrapping modulo 2^32 in unsigned arithmetic, so
        // key, value and their order all affect the result.
        h = h * 33u + key_at(i).hash();
        h = h * 33u + value_at(i).hash();
    }
    return h;
}

}  // namespace values
}  // namespace engine
}  // namespace orvane
