// StringName: an interned name. One pointer to an entry of the process-wide name table (nullptr =
// the empty name); equal names share one entry, so == compares pointers. The table is guarded by
// a mutex and entries are counted atomically, so names are made and dropped on any thread.
#pragma once

#include "values/string.hpp"

#include <cstdint>
#include <string_view>
#include <type_traits>
#include <vector>

namespace orvane {
namespace engine {
namespace values {

class StringName {
public:
    StringName() noexcept = default;
    StringName(const StringName &p_other) noexcept;
    StringName(StringName &&p_other) noexcept : entry_(p_other.entry_) { p_other.entry_ = nullptr; }
    StringName &operator=(const StringName &p_other) noexcept;
    StringName &operator=(StringName &&p_other) noexcept;
    ~StringName();

    // These throw std::bad_alloc when memory is refused. A static name stays in the table for
    // the rest of the process (string_name_new_with_latin1_chars' p_is_static).
    explicit StringName(const String &p_name, bool p_static = false);
    static StringName from_latin1(std::string_view p_name, bool p_static = false);
    static StringName from_utf8(std::string_view p_name, bool p_static = false);
    // The same without exceptions: false (and *this unchanged) when memory is refused.
    bool assign(const String &p_name, bool p_static = false) noexcept;

    // The text (empty for the empty name).
    String string() const noexcept;
    std::string utf8() const { return string().utf8(); }
    int64_t length() const noexcept { return string().length(); }
    bool is_empty() const noexcept { return entry_ == nullptr; }

    bool operator==(const StringName &p_other) const noexcept { return entry_ == p_other.entry_; }
    bool operator!=(const StringName &p_other) const noexcept { return entry_ != p_other.entry_; }
    bool operator==(const String &p_other) const noexcept { return string() == p_other; }
    bool operator!=(const String &p_other) const noexcept { return !(*this == p_other); }
    // By text, as the engine orders names for sorting.
    bool operator<(const StringName &p_other) const noexcept;
    // The hash of the text (equal to the String's hash, so a name and a string key collide).
    uint32_t hash() const noexcept;

    // A name of the table that someone still holds, as the engine's StringName::cleanup finds them
    // at exit: its references (the table's own ones for static names left out) are not just the
    // static ones, that is, as many as the times it was made static.
    struct Orphan {
        String name;
        uint32_t statics = 0;     // the times it was made static
        uint32_t references = 0;  // the references held, static ones included
    };
    // The orphans of the table, in no particular order. Throws std::bad_alloc when memory is
    // refused.
    static std::vector<Orphan> orphans();

    struct Entry;

private:
    Unaligned<Entry *> entry_ = nullptr;  // the value may sit at any address
};

static_assert(sizeof(StringName) == 8, "StringName is the engine's 8 bytes");
static_assert(std::is_standard_layout_v<StringName>, "placement-constructed in plug-in storage");

}  // namespace values
}  // namespace engine
}  // namespace orvane

namespace std {
template <>
struct hash<orvane::engine::values::StringName> {
    size_t operator()(const orvane::engine::values::StringName &p_name) const noexcept {
        return p_name.hash();
    }
};
}  // namespace std
