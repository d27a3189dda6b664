// StringName: the process-wide name table.
//
// An entry's count changes without the table's lock while it stays above zero (a copy adds to a
// count that is at least one; a release that leaves it at one or more). The step from one to zero
// happens only under the lock, together with removing the entry, and a lookup adds its reference
// under the same lock, so no entry is revived or found once it is on its way out.
#include "values/string_name.hpp"
#include "host.hpp"

#include <atomic>
#include <mutex>
#include <new>
#include <unordered_map>

namespace orvane {
namespace engine {
namespace values {

struct StringName::Entry {
    std::atomic<uint32_t> refs{1};  // the table's own reference per static making included
    String name;
    uint32_t hash = 0;
    uint32_t statics = 0;  // the times it was made static (under the table's lock)
};

namespace {

struct NameTable {
    std::mutex mutex;
    std::unordered_map<String, StringName::Entry *> entries;
};

// Never destroyed: names may be released by other static objects at exit. In static storage, so
// that making it needs no memory.
NameTable &table() {
    alignas(NameTable) static unsigned char storage[sizeof(NameTable)];
    static NameTable *const instance = new (storage) NameTable();
    return *instance;
}

void add_ref(StringName::Entry *p_entry) noexcept {
    if (p_entry != nullptr) {
        p_entry->refs.fetch_add(1, std::memory_order_relaxed);
    }
}

void release(StringName::Entry *p_entry) noexcept {
    if (p_entry == nullptr) {
        return;
    }
    uint32_t count = p_entry->refs.load(std::memory_order_relaxed);
    while (count > 1) {
        if (p_entry->refs.compare_exchange_weak(count, count - 1, std::memory_order_acq_rel,
                                                std::memory_order_relaxed)) {
            return;
        }
    }
    NameTable &names = table();
    std::lock_guard<std::mutex> lock(names.mutex);
    if (p_entry->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        names.entries.erase(p_entry->name);
        delete p_entry;
    }
}

// The entry of p_name with one more reference; nullptr when memory is refused.
StringName::Entry *intern(const String &p_name, bool p_static) noexcept {
    try {
        NameTable &names = table();
        std::lock_guard<std::mutex> lock(names.mutex);
        auto found = names.entries.find(p_name);
        if (found != names.entries.end()) {
            found->second->refs.fetch_add(p_static ? 2 : 1, std::memory_order_relaxed);
            found->second->statics += p_static ? 1 : 0;
            return found->second;
        }
        auto *entry = new (std::nothrow) StringName::Entry();
        if (entry == nullptr) {
            note_out_of_memory();
            return nullptr;
        }
        entry->name = p_name;
        entry->hash = p_name.hash();
        if (p_static) {
            entry->refs.store(2, std::memory_order_relaxed);  // one the table keeps forever
            entry->statics = 1;
        }
        try {
            names.entries.emplace(p_name, entry);
        } catch (...) {
            delete entry;
            return nullptr;
        }
        return entry;
    } catch (...) {
        return nullptr;
    }
}

}  // namespace

StringName::StringName(const StringName &p_other) noexcept : entry_(p_other.entry_) {
    add_ref(entry_);
}

StringName &StringName::operator=(const StringName &p_other) noexcept {
    if (entry_ != p_other.entry_) {
        add_ref(p_other.entry_);
        release(entry_);
        entry_ = p_other.entry_;
    }
    return *this;
}

StringName &StringName::operator=(StringName &&p_other) noexcept {
    if (this != &p_other) {
        release(entry_);
        entry_ = p_other.entry_;
        p_other.entry_ = nullptr;
    }
    return *this;
}

StringName::~StringName() {
    release(entry_);
}

StringName::StringName(const String &p_name, bool p_static) {
    if (!assign(p_name, p_static)) {
        throw std::bad_alloc();
    }
}

bool StringName::assign(const String &p_name, bool p_static) noexcept {
    Entry *entry = nullptr;
    if (!p_name.is_empty()) {
        entry = intern(p_name, p_static);
        if (entry == nullptr) {
            return false;
        }
    }
    release(entry_);
    entry_ = entry;
    return true;
}

StringName StringName::from_latin1(std::string_view p_name, bool p_static) {
    return StringName(String::from_latin1(p_name), p_static);
}

StringName StringName::from_utf8(std::string_view p_name, bool p_static) {
    return StringName(String::from_utf8(p_name), p_static);
}

String StringName::string() const noexcept {
    return entry_ == nullptr ? String() : entry_->name;
}

bool StringName::operator<(const StringName &p_other) const noexcept {
    return string() < p_other.string();
}

uint32_t StringName::hash() const noexcept {
    return entry_ == nullptr ? String().hash() : entry_->hash;
}

std::vector<StringName::Orphan> StringName::orphans() {
    std::vector<Orphan> found;
    NameTable &names = table();
    std::lock_guard<std::mutex> lock(names.mutex);
    for (const auto &each : names.entries) {
        const Entry &entry = *each.second;
        // The engine frees a name whose last reference went, static or not; here the table keeps
        // its own reference of a static name, which the engine does not have.
        const uint32_t references = entry.refs.load(std::memory_order_relaxed) - entry.statics;
        if (references != 0 && references != entry.statics) {
            found.push_back(Orphan{entry.name, entry.statics, references});
        }
    }
    return found;
}

}  // namespace values
}  // namespace engine
}  // namespace orvane
