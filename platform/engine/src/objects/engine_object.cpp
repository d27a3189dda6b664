// Engine objects: the engine's reference counting of RefCounted, notifications, freeing, and the
// entry points values use (object_refs.hpp).
#include "../host.hpp"
#include "object_refs.hpp"
#include "state.hpp"

namespace orvane {
namespace engine {
namespace objects {

namespace internal {
void forget_object(EngineObject *p_object) noexcept;
}  // namespace internal

namespace {

constexpr int32_t kNotificationPredelete = 1;

// Tells the bindings about a reference taken (true) or dropped (false). False when one of them
// asks to keep the object alive.
bool tell_bindings(EngineObject *p_object, bool p_reference) noexcept {
    bool all_agree = true;
    auto tell = [&](const EngineObject::Binding &p_binding) {
        if (p_binding.callbacks.reference_callback == nullptr) {
            return;
        }
        GDExtensionBool agrees = 1;
        call_extension("an instance binding's reference_callback", [&] {
            agrees = p_binding.callbacks.reference_callback(p_binding.token, p_binding.binding,
                                                            p_reference);
        });
        all_agree = agrees != 0 && all_agree;
    };
    // Callbacks may add bindings; look at the ones there are now, from a copy, so that no lock
    // is held while they run.
    std::vector<EngineObject::Binding> bindings;
    try {
        std::lock_guard<std::recursive_mutex> lock(p_object->bindings_mutex);
        bindings = p_object->bindings;
    } catch (...) {
        // No memory for the copy: tell them one by one under the lock instead.
        note_out_of_memory();
        std::lock_guard<std::recursive_mutex> lock(p_object->bindings_mutex);
        for (size_t i = 0; i < p_object->bindings.size(); ++i) {
            const EngineObject::Binding binding = p_object->bindings[i];
            tell(binding);
        }
        return all_agree;
    }
    for (const auto &binding : bindings) {
        tell(binding);
    }
    return all_agree;
}

}  // namespace

bool reference(EngineObject *p_object) noexcept {
    if (p_object == nullptr || !p_object->ref_counted) {
        return false;
    }
    int32_t count = p_object->refcount.load();
    do {
        if (count <= 0) {
            return false;  // on its way out
        }
    } while (!p_object->refcount.compare_exchange_weak(count, count + 1));
    // As the engine does, the extension and the bindings hear only of the low counts (where a
    // binding may hold the object weakly or strongly), not of every reference.
    if (count + 1 <= 2) {
        ActiveScope scope(p_object->engine);
        if (p_object->has_instance && p_object->reference != nullptr) {
            call_extension("reference_func", [&] { p_object->reference(p_object->instance); });
        }
        tell_bindings(p_object, true);
    }
    return true;
}

bool unreference(EngineObject *p_object) noexcept {
    if (p_object == nullptr || !p_object->ref_counted) {
        return false;
    }
    int32_t count = p_object->refcount.load();
    do {
        if (count <= 0) {
            return false;
        }
    } while (!p_object->refcount.compare_exchange_weak(count, count - 1));
    if (count - 1 > 1) {
        return false;
    }
    ActiveScope scope(p_object->engine);
    if (p_object->has_instance && p_object->unreference != nullptr) {
        call_extension("unreference_func", [&] { p_object->unreference(p_object->instance); });
    }
    const bool bindings_agree = tell_bindings(p_object, false);
    return count - 1 == 0 && bindings_agree;
}

bool init_ref(EngineObject *p_object) noexcept {
    if (!reference(p_object)) {
        return false;
    }
    // The first reference taken over is the one the object was created with.
    int32_t expected = 1;
    if (p_object->refcount_init.compare_exchange_strong(expected, 0)) {
        unreference(p_object);
    }
    return true;
}

int32_t reference_count(const EngineObject *p_object) {
    return p_object != nullptr && p_object->ref_counted ? p_object->refcount.load() : 0;
}

void notify(EngineObject *p_object, int32_t p_what, bool p_reversed) noexcept {
    if (p_object == nullptr || !p_object->has_instance || p_object->notification == nullptr) {
        return;
    }
    ActiveScope scope(p_object->engine);
    call_extension("notification_func",
                   [&] { p_object->notification(p_object->instance, p_what, p_reversed ? 1 : 0); });
}

bool object_is_class(const EngineObject *p_object, const std::string &p_class) {
    if (p_object == nullptr) {
        return false;
    }
    return p_object->engine->is_parent_class(p_object->class_name, p_class) ||
           p_object->engine->is_parent_class(p_object->engine_class, p_class);
}

void destroy_object(EngineObject *p_object) noexcept {
    if (p_object == nullptr || p_object->destroying) {
        return;  // already on its way out (a callback freeing its own object)
    }
    p_object->destroying = true;
    ActiveScope scope(p_object->engine);
    notify(p_object, kNotificationPredelete, true);
    if (p_object->has_instance && p_object->free_instance != nullptr) {
        call_extension("free_instance_func", [&] {
            p_object->free_instance(p_object->class_userdata, p_object->instance);
        });
    }
    p_object->has_instance = false;
    p_object->instance = nullptr;
    // Bindings may be added while callbacks run; take them one at a time.
    while (true) {
        EngineObject::Binding binding;
        {
            std::lock_guard<std::recursive_mutex> lock(p_object->bindings_mutex);
            if (p_object->bindings.empty()) {
                break;
            }
            binding = p_object->bindings.front();
            p_object->bindings.erase(p_object->bindings.begin());
        }
        if (binding.callbacks.free_callback != nullptr) {
            call_extension("an instance binding's free_callback", [&] {
                binding.callbacks.free_callback(binding.token, p_object, binding.binding);
            });
        }
    }
    internal::forget_object(p_object);
    delete p_object;
}

// --- what values use ---

void variant_hold(GDExtensionObjectPtr p_object) noexcept {
    guarded("Variant holding an object", [&] {
        EngineObject *object = find_object(p_object);
        if (object != nullptr && object->ref_counted) {
            init_ref(object);
        }
    });
}

void variant_release(GDExtensionObjectPtr p_object) noexcept {
    guarded("Variant releasing an object", [&] {
        EngineObject *object = find_object(p_object);
        if (object != nullptr && object->ref_counted && unreference(object)) {
            destroy_object(object);
        }
    });
}

uint64_t instance_id(GDExtensionObjectPtr p_object) noexcept {
    return guarded([&]() -> uint64_t {
        EngineObject *object = find_object(p_object);
        return object != nullptr ? object->id : 0;
    });
}

GDExtensionObjectPtr from_instance_id(uint64_t p_id) noexcept {
    return guarded([&]() -> GDExtensionObjectPtr { return find_object_by_id(p_id); });
}

std::string class_name(GDExtensionObjectPtr p_object) {
    EngineObject *object = find_object(p_object);
    return object != nullptr ? object->class_name : std::string();
}

bool extension_text(GDExtensionObjectPtr p_object, GDExtensionStringPtr r_text) noexcept {
    return guarded("Object::to_string", [&] {
        EngineObject *object = find_object(p_object);
        if (object == nullptr || !object->has_instance || object->to_string == nullptr) {
            return false;
        }
        ActiveScope scope(object->engine);
        GDExtensionBool is_valid = 0;
        call_extension("to_string_func",
                       [&] { object->to_string(object->instance, &is_valid, r_text); });
        return true;
    });
}

}  // namespace objects
}  // namespace engine
}  // namespace orvane
