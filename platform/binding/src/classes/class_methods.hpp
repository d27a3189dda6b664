// The engine class methods the layer calls through method binds, with the engine's hashes: one
// list, which the classes' sources and the hash test both read.
#pragma once

#include <gdextension_interface.h>

// (class, method, hash)
#define ORVANE_CLASS_METHODS(X)                      \
    X(ProjectSettings, has_setting, 3927539163)      \
    X(ProjectSettings, set_setting, 402577236)       \
    X(ProjectSettings, get_setting, 223050753)       \
    X(ProjectSettings, set_initial_value, 402577236) \
    X(ProjectSettings, set_as_basic, 2678287736)     \
    X(ProjectSettings, add_property_info, 4155329257)

namespace godot {
namespace internal {

// The hash of each listed method: ORVANE_CLASS_METHOD_HASH(ProjectSettings, get_setting).
#define ORVANE_CLASS_METHOD_HASH_CONSTANT(m_class, m_name, m_hash) \
    constexpr GDExtensionInt m_class##_##m_name##_hash = m_hash;
ORVANE_CLASS_METHODS(ORVANE_CLASS_METHOD_HASH_CONSTANT)
#undef ORVANE_CLASS_METHOD_HASH_CONSTANT

}  // namespace internal
}  // namespace godot

#define ORVANE_CLASS_METHOD_HASH(m_class, m_name) ::godot::internal::m_class##_##m_name##_hash
