// Engine values for the tests that drive plug-ins through the engine stand-in: the worked example,
// and writing into a packed array a caller holds, as a plug-in would, through the interface.
#pragma once

#include <gdextension_interface.h>
#include <orvane_engine/engine.hpp>
#include <orvane_engine/value.hpp>

#include <cstdint>
#include <vector>

namespace orvane_test {

// The worked example: multiplies register 1 by register 2 into register 3.
inline constexpr const char *WORKED_EXAMPLE =
    "ZERO /2\nJMPTO 2\nJMPTO 99\nADD /3 /1 /3\nSUB /2 /4 /2\nJMPTO -1";

// Element `p_index` of the PackedInt32Array inside `p_value` becomes `p_element`, through the
// interface functions a plug-in uses (the array is unshared first, as in the engine). False when
// the engine offers no such functions or the value holds no such element.
inline bool write_int32_element(orvane::engine::Value &p_value, int64_t p_index,
                                int32_t p_element) {
    using orvane::engine::Engine;
    // The signatures of variant_get_ptr_internal_getter and packed_int32_array_operator_index.
    using InternalPointer = void *(*)(void *);
    using InternalGetter = InternalPointer (*)(GDExtensionVariantType);
    using OperatorIndex = int32_t *(*)(void *, GDExtensionInt);
    const auto internal_getter = reinterpret_cast<InternalGetter>(
        Engine::get_proc_address("variant_get_ptr_internal_getter"));
    const auto operator_index = reinterpret_cast<OperatorIndex>(
        Engine::get_proc_address("packed_int32_array_operator_index"));
    if (internal_getter == nullptr || operator_index == nullptr ||
        p_value.type() != GDEXTENSION_VARIANT_TYPE_PACKED_INT32_ARRAY || p_index < 0 ||
        p_index >= static_cast<int64_t>(p_value.as_int32_array().size())) {
        return false;
    }
    const InternalPointer get = internal_getter(GDEXTENSION_VARIANT_TYPE_PACKED_INT32_ARRAY);
    if (get == nullptr) {
        return false;
    }
    int32_t *element = operator_index(get(p_value.variant_ptr()), p_index);
    if (element == nullptr) {
        return false;
    }
    *element = p_element;
    return true;
}

}  // namespace orvane_test
