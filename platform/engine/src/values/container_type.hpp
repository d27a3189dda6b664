// What typed Arrays and Dictionaries share: the element type (a builtin type, or objects of a
// class), the engine's check of a value against it, and the depth guard that keeps comparison,
// hashing and text of containers that hold themselves finite.
#pragma once

#include "values/variant.hpp"

#include <gdextension_interface.h>

namespace orvane {
namespace engine {
namespace values {

struct ContainerType {
    GDExtensionVariantType type = GDEXTENSION_VARIANT_TYPE_NIL;  // NIL: untyped
    StringName class_name;                                       // for OBJECT
    Variant script;

    bool is_typed() const noexcept { return type != GDEXTENSION_VARIANT_TYPE_NIL; }
    // False (with an engine error line) for a code outside the types.
    bool set(GDExtensionVariantType p_type, const StringName &p_class_name,
             const Variant &p_script);
    // The engine's rule: a value of the type passes; NIL passes for objects; a StringName becomes a
    // String and back, an int becomes a float, where the type asks for it. Anything else is
    // refused with an engine error line naming p_operation. (Object classes are not checked.)
    bool validate(Variant &r_value, const char *p_operation) const;
    // The value new elements start with.
    Variant default_value() const;
};

// Nesting depth of container traversals on this thread: entered() is false past the engine's
// limit of 100 levels.
class RecursionGuard {
public:
    explicit RecursionGuard(const void *p_container) noexcept;
    ~RecursionGuard();
    RecursionGuard(const RecursionGuard &) = delete;
    RecursionGuard &operator=(const RecursionGuard &) = delete;
    bool entered() const noexcept { return entered_; }

    static constexpr int kMaxDepth = 100;

private:
    bool entered_;
};

}  // namespace values
}  // namespace engine
}  // namespace orvane
