// Inside the Variant's own sources: dispatch from a type code to its C++ value type.
#pragma once

#include "values/variant.hpp"

namespace orvane {
namespace engine {
namespace values {

template <typename T>
struct TypeTag {
    using type = T;
};

// Calls p_visit(TypeTag<T>{}) for the value type of p_type; false for NIL, OBJECT or a bad code.
template <typename F>
bool visit_type(GDExtensionVariantType p_type, F &&p_visit) {
    switch (p_type) {
#define ORVANE_VALUES_VISIT(T, CODE, HEAP) \
    case GDEXTENSION_VARIANT_TYPE_##CODE:  \
        p_visit(TypeTag<T>{});             \
        return true;
        ORVANE_VALUES_FOR_EACH_TYPE(ORVANE_VALUES_VISIT)
#undef ORVANE_VALUES_VISIT
        default:
            return false;
    }
}

}  // namespace values
}  // namespace engine
}  // namespace orvane
