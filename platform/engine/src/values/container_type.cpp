// Typed containers' checks and the traversal depth guard.
#include "values/container_type.hpp"

#include "host.hpp"

#include <string>

namespace orvane {
namespace engine {
namespace values {

namespace {
// Vets values on their way into typed containers and limits how deep nested traversals go. set()
// fixes the element type, and validate() then accepts, converts or refuses a value against it. The
// depth counter is shared by the guards of one thread, so nested walks through different
// containers add up in one count.
thread_local int traversal_depth = 0;
}  // namespace

// The depth is tested before it is raised, so with a limit of 100 the guards at depths 0 to 99
// enter and the next does not. A refused guard still counts, which lets the destructor decrement
// unconditionally.
RecursionGuard::RecursionGuard(const void *) noexcept : entered_(traversal_depth < kMaxDepth) {
    ++traversal_depth;
}

RecursionGuard::~RecursionGuard() {
    --traversal_depth;
}

bool ContainerType::set(GDExtensionVariantType p_type, const StringName &p_class_name,
                        const Variant &p_script) {
    if (p_type < GDEXTENSION_VARIANT_TYPE_NIL || p_type >= GDEXTENSION_VARIANT_TYPE_VARIANT_MAX) {
        report_error("Invalid type " + std::to_string(static_cast<int>(p_type)) +
                     " for a typed container.");
        return false;
    }
    if (p_type != GDEXTENSION_VARIANT_TYPE_OBJECT && !p_class_name.is_empty()) {
        report_error("Class names can only be set for type OBJECT.");
        return false;
    }
    // Assigned only after both checks, so a refused call leaves the old type in place.
    type = p_type;
    class_name = p_class_name;
    script = p_script;
    return true;
}

bool ContainerType::validate(Variant &r_value, const char *p_operation) const {
    if (type == GDEXTENSION_VARIANT_TYPE_NIL || r_value.get_type() == type) {
        return true;
    }
    const GDExtensionVariantType from = r_value.get_type();
    if (type == GDEXTENSION_VARIANT_TYPE_OBJECT && from == GDEXTENSION_VARIANT_TYPE_NIL) {
        return true;
    }
    if ((type == GDEXTENSION_VARIANT_TYPE_STRING && from == GDEXTENSION_VARIANT_TYPE_STRING_NAME) ||
        (type == GDEXTENSION_VARIANT_TYPE_STRING_NAME && from == GDEXTENSION_VARIANT_TYPE_STRING) ||
        (type == GDEXTENSION_VARIANT_TYPE_FLOAT && from == GDEXTENSION_VARIANT_TYPE_INT)) {
        // The value is replaced in place, so the caller must store r_value afterwards: int 3
        // becomes 3.0 for FLOAT.
        r_value = r_value.converted(type);
        return true;
    }
    report_error(std::string("Attempted to ") + p_operation + " a variable of type '" +
                 Variant::type_name_c(from) + "' into a TypedArray of type '" +
                 Variant::type_name_c(type) + "'.");
    return false;
}

Variant ContainerType::default_value() const {
    if (type == GDEXTENSION_VARIANT_TYPE_NIL || type == GDEXTENSION_VARIANT_TYPE_OBJECT) {
        return Variant();
    }
    return Variant::default_of(type);
}

}  // namespace values
}  // namespace engine
}  // namespace orvane
