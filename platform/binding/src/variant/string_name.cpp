// StringName: every operation is a call into the engine.
#include <godot_cpp/variant/string_name.hpp>

#include <godot_cpp/godot.hpp>
#include <godot_cpp/variant/variant.hpp>

#include <orvane_plugin/exceptions.hpp>
#include "variant/builtin_bindings.hpp"

#include <cstring>
#include <mutex>
#include <new>
#include <utility>

namespace godot {

using namespace internal;

StringName::StringName(const Variant *p_variant) {
    // Reads with the engine's StringName converter, which does not convert other types, so
    // p_variant must already hold a STRING_NAME. Variant's operator StringName checks the type
    // before it comes here.
    const auto to_name = builtins.to_type[GDEXTENSION_VARIANT_TYPE_STRING_NAME];
    if (to_name != nullptr) {
        to_name(_native_ptr(), p_variant->_native_ptr());
    } else {
        report_missing("StringName from Variant");
    }
}

StringName::StringName() {
    // The number is the engine's constructor index for StringName: 0 takes nothing, 1 copies a
    // StringName, 2 takes a String. The argument list has to match the index, because the engine
    // reads the pointers by that signature.
    construct_builtin(ORVANE_CONSTRUCTOR(StringName, 0), _native_ptr(), {});
}

StringName::StringName(const StringName &p_from) {
    construct_builtin(ORVANE_CONSTRUCTOR(StringName, 1), _native_ptr(), {p_from._native_ptr()});
}

StringName::StringName(const String &p_from) {
    construct_builtin(ORVANE_CONSTRUCTOR(StringName, 2), _native_ptr(), {p_from._native_ptr()});
}

StringName::StringName(StringName &&p_other) {
    // The swap leaves p_other with this object's initial storage, so the destructor of p_other
    // does not give back the name that moved here.
    std::swap(opaque, p_other.opaque);
}

StringName::StringName(const char *p_from, bool p_static) {
    // Each byte becomes one character, so UTF-8 text beyond ASCII comes out wrong: the two bytes
    // of "é" give two characters. With p_static the engine may keep p_from itself instead of a
    // copy, so that text must last as long as the process.
    if (gdextension_interface_string_name_new_with_latin1_chars != nullptr) {
        gdextension_interface_string_name_new_with_latin1_chars(_native_ptr(), p_from,
                                                                p_static ? 1 : 0);
    } else {
        report_missing("string_name_new_with_latin1_chars");
    }
}

// Wide texts go through a String, since the direct engine function takes only Latin-1 bytes.
StringName::StringName(const wchar_t *p_from) : StringName(String(p_from)) {}
StringName::StringName(const char16_t *p_from) : StringName(String(p_from)) {}
StringName::StringName(const char32_t *p_from) : StringName(String(p_from)) {}

StringName::~StringName() {
    destroy_builtin(ORVANE_DESTRUCTOR(StringName), _native_ptr());
}

StringName &StringName::operator=(const StringName &p_other) {
    // Without this test, self-assignment would destroy the name and then copy from the destroyed
    // storage.
    if (this != &p_other) {
        destroy_builtin(ORVANE_DESTRUCTOR(StringName), _native_ptr());
        // Clears the destroyed bits, so that if construction writes nothing the destructor does
        // not give the same name back twice.
        std::memset(opaque, 0, sizeof(opaque));
        construct_builtin(ORVANE_CONSTRUCTOR(StringName, 1), _native_ptr(),
                          {p_other._native_ptr()});
    }
    return *this;
}

StringName &StringName::operator=(StringName &&p_other) {
    // The old name passes to p_other and is given back when that object is destroyed.
    std::swap(opaque, p_other.opaque);
    return *this;
}

int64_t StringName::length() const {
    int64_t result = 0;
    call_builtin(ORVANE_METHOD(StringName, length), _native_ptr(), {}, &result);
    return result;
}

bool StringName::is_empty() const {
    // Starts at 1, so a call that writes nothing reads as an empty name.
    GDExtensionBool result = 1;
    call_builtin(ORVANE_METHOD(StringName, is_empty), _native_ptr(), {}, &result);
    return result != 0;
}

int64_t StringName::hash() const {
    int64_t result = 0;
    call_builtin(ORVANE_METHOD(StringName, hash), _native_ptr(), {}, &result);
    return result;
}

#define ORVANE_NAME_COMPARISON(m_symbol, m_op, m_right)                             \
    bool StringName::operator m_symbol(const m_right &p_other) const {              \
        GDExtensionBool result = 0;                                                 \
        evaluate_builtin(ORVANE_OPERATOR(StringName, m_op, m_right), _native_ptr(), \
                         p_other._native_ptr(), &result);                           \
        return result != 0;                                                         \
    }
ORVANE_NAME_COMPARISON(==, EQUAL, StringName)
ORVANE_NAME_COMPARISON(!=, NOT_EQUAL, StringName)
ORVANE_NAME_COMPARISON(<, LESS, StringName)
ORVANE_NAME_COMPARISON(==, EQUAL, String)
ORVANE_NAME_COMPARISON(!=, NOT_EQUAL, String)
#undef ORVANE_NAME_COMPARISON

bool StringName::operator==(const char *p_other) const {
    // Makes a temporary engine name for each comparison; in a hot path, compare with a StringName
    // that is kept.
    return *this == StringName(p_other);
}

bool StringName::operator!=(const char *p_other) const {
    return !(*this == p_other);
}

bool StringName::operator!() const {
    return is_empty();
}

StringName internal::made_name(StringName &&p_name) {
    // An empty result is taken as a failed allocation, so never pass a name that is meant to be
    // empty. The pointer test comes first because is_empty() also answers true when it has no
    // engine method to ask.
    if (builtins.StringName_is_empty != nullptr && p_name.is_empty()) {
        ORVANE_THROW(std::bad_alloc());
    }
    // p_name is an lvalue here; the move avoids an engine copy.
    return std::move(p_name);
}

namespace {

// Every LibraryName that was ever made, newest first (each stays listed for good), and the lock
// of the list and of making names.
std::mutex library_names_mutex;
internal::LibraryName *library_names = nullptr;

}  // namespace

void internal::LibraryName::make() {
    std::lock_guard<std::mutex> lock(library_names_mutex);
    // Relaxed is enough here, because the mutex already orders this load after another thread's
    // make().
    if (made.load(std::memory_order_relaxed)) {
        return;  // made on another thread meanwhile
    }
    if (library == nullptr) {
        return;  // no engine to make it: the empty name
    }
    // If made_name throws, made stays false and the entry is not newly linked, so a later call can
    // try again.
    name = made_name(latin1 != nullptr ? StringName(latin1) : StringName(utf32));
    // An entry is linked once, even if its name is released and made again. With the list B -> A,
    // linking A again would set A.next to B and close a loop that release_all() would never leave.
    if (!listed) {
        next = library_names;
        library_names = this;
        listed = true;
    }
    // Stored last and with release order, so a thread that loads made with acquire and sees true
    // also sees the finished name.
    made.store(true, std::memory_order_release);
}

void internal::LibraryName::release_all() noexcept {
    std::lock_guard<std::mutex> lock(library_names_mutex);
    for (LibraryName *each = library_names; each != nullptr; each = each->next) {
        if (each->made.load(std::memory_order_relaxed)) {
            // The name is moved out (its storage left as the empty name) and given back.
            StringName released(std::move(each->name));
            // Lets a later make() build the name afresh; listed stays true, so the entry keeps its
            // place in the list.
            each->made.store(false, std::memory_order_relaxed);
        }
    }
}

String StringName::operator+(const String &p_other) const {
    String result;
    evaluate_builtin(ORVANE_OPERATOR(StringName, ADD, String), _native_ptr(), p_other._native_ptr(),
                     &result);
    return result;
}

}  // namespace godot
