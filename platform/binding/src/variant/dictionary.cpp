// Dictionary: every operation is a call into the engine.
#include <godot_cpp/variant/dictionary.hpp>

#include <godot_cpp/godot.hpp>
#include <godot_cpp/variant/variant.hpp>

#include "variant/builtin_bindings.hpp"

#include <cstring>
#include <utility>

namespace godot {

using namespace internal;

// Keeps an engine dictionary in the bytes of opaque and passes their address, with the addresses
// of the arguments, to the engine through the helpers of builtin_bindings.hpp. Constructors fill
// the storage, the destructor gives it back, and moves just swap the bytes. Each query sets its
// result to a fallback first, which is what the caller gets if the engine function is missing.
// This constructor calls the conversion pointer directly, since it takes a target and a source and
// not an argument list; p_variant must not be null.
Dictionary::Dictionary(const Variant *p_variant) {
    const auto to_dictionary = builtins.to_type[GDEXTENSION_VARIANT_TYPE_DICTIONARY];
    if (to_dictionary != nullptr) {
        to_dictionary(_native_ptr(), p_variant->_native_ptr());
    } else {
        report_missing("Dictionary from Variant");
    }
}

Dictionary::Dictionary() {
    construct_builtin(ORVANE_CONSTRUCTOR(Dictionary, 0), _native_ptr(), {});
}

// In Godot a copied Dictionary refers to the same entries as its source, so a set through one is
// seen through the other.
Dictionary::Dictionary(const Dictionary &p_from) {
    construct_builtin(ORVANE_CONSTRUCTOR(Dictionary, 1), _native_ptr(), {p_from._native_ptr()});
}

// Needs no engine call: the source receives this object's still empty storage, so its destructor
// does not release what was moved.
Dictionary::Dictionary(Dictionary &&p_other) {
    std::swap(opaque, p_other.opaque);
}

Dictionary::~Dictionary() {
    destroy_builtin(ORVANE_DESTRUCTOR(Dictionary), _native_ptr());
}

Dictionary &Dictionary::operator=(const Dictionary &p_other) {
    // Without this test, self-assignment would destroy the value and then copy from the released
    // storage.
    if (this != &p_other) {
        destroy_builtin(ORVANE_DESTRUCTOR(Dictionary), _native_ptr());
        // Must stand between destroying and copying. If the copy constructor is missing, the
        // object is then left empty and does not keep bytes already released, which the destructor
        // would release again.
        std::memset(opaque, 0, sizeof(opaque));
        construct_builtin(ORVANE_CONSTRUCTOR(Dictionary, 1), _native_ptr(),
                          {p_other._native_ptr()});
    }
    return *this;
}

// The old value moves into p_other and is released when that object is destroyed, not here. Moving
// an object onto itself leaves it unchanged.
Dictionary &Dictionary::operator=(Dictionary &&p_other) {
    std::swap(opaque, p_other.opaque);
    return *this;
}

int64_t Dictionary::size() const {
    int64_t result = 0;
    call_builtin(ORVANE_METHOD(Dictionary, size), _native_ptr(), {}, &result);
    return result;
}

bool Dictionary::is_empty() const {
    // Starts from true to agree with size(), which falls back to 0.
    GDExtensionBool result = 1;
    call_builtin(ORVANE_METHOD(Dictionary, is_empty), _native_ptr(), {}, &result);
    return result != 0;
}

bool Dictionary::has(const Variant &p_key) const {
    GDExtensionBool result = 0;
    call_builtin(ORVANE_METHOD(Dictionary, has), _native_ptr(), {p_key._native_ptr()}, &result);
    return result != 0;
}

// The engine picks p_default when the key is absent; a key stored with NIL yields that NIL. If the
// method itself is missing the result is NIL, not p_default.
Variant Dictionary::get(const Variant &p_key, const Variant &p_default) const {
    Variant result;  // a live NIL the engine assigns to
    call_builtin(ORVANE_METHOD(Dictionary, get), _native_ptr(),
                 {p_key._native_ptr(), p_default._native_ptr()}, result._native_ptr());
    return result;
}

// Starts from false, so a skipped call is not taken for a stored value.
bool Dictionary::set(const Variant &p_key, const Variant &p_value) {
    GDExtensionBool result = 0;
    call_builtin(ORVANE_METHOD(Dictionary, set), _native_ptr(),
                 {p_key._native_ptr(), p_value._native_ptr()}, &result);
    return result != 0;
}

}  // namespace godot
