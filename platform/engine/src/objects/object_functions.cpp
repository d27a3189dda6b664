// Interface functions on engine objects: construction, extension instances, instance bindings,
// instance ids, class names and casts, Ref slots, freeing.
#include "object_functions.hpp"
#include "../host.hpp"
#include "state.hpp"
#include "value_access.hpp"

namespace orvane {
namespace engine {
namespace objects {
namespace {

// Shared entry check of the functions that need a live object; callers return as soon as it gives
// nullptr and add no report of their own. A null pointer that follows_out_of_memory accounts for
// stays quiet, while a non-null pointer that find_object does not know is reported in each case.
// The prefix p_function makes the text read, for example, "object_destroy: the object is null."
EngineObject *object_or_report(const char *p_function, GDExtensionConstObjectPtr p_object) {
    EngineObject *object = find_object(p_object);
    if (object == nullptr && p_object == nullptr && follows_out_of_memory()) {
        return nullptr;  // its construction was refused
    }
    if (object == nullptr) {
        report_error(std::string(p_function) +
                     (p_object == nullptr ? ": the object is null." : ": not an engine object."));
    }
    return object;
}

}  // namespace

GDExtensionObjectPtr construct_class(Engine::Impl *p_engine, const std::string &p_name,
                                     bool p_notify_postinitialize) {
    // The two plain engine classes are built directly and never reach the class table, so no
    // extension code runs for them here.
    if (p_name == "Object" || p_name == "RefCounted") {
        return construct_object(p_engine, p_name);
    }
    ClassEntry *entry = p_engine->find_entry(p_name);
    if (entry == nullptr) {
        // Same quiet case as in object_or_report, asked for this class name: nullptr goes back
        // without a second report.
        if (follows_out_of_memory(p_name)) {
            return nullptr;
        }
        report_error("Cannot construct an object of class '" + p_name +
                     "': no such class in this host.");
        return nullptr;
    }
    const GDExtensionClassCreationInfo4 &info = entry->info.creation_info;
    // An extension class needs an owner and a create function, and must be neither abstract nor
    // virtual. This has to be checked before the call below, which uses the function pointer
    // without another test.
    if (entry->owner == nullptr || info.create_instance_func == nullptr ||
        entry->info.is_abstract || entry->info.is_virtual) {
        report_error("Cannot construct an object of class '" + p_name +
                     "': the class cannot be instantiated.");
        return nullptr;
    }
    // Each direct call into an extension in these functions runs inside an ActiveScope of the
    // engine concerned, and through call_extension, which gets a label for what is being called.
    ActiveScope scope(p_engine);
    // Stays nullptr unless the create function returns normally, so the caller gets either a
    // finished object or nullptr.
    GDExtensionObjectPtr created = nullptr;
    call_extension("create_instance_func", [&] {
        created = info.create_instance_func(info.class_userdata, p_notify_postinitialize ? 1 : 0);
    });
    return created;
}

namespace {

// An extension's create_instance_func usually comes back through here with the name of its engine
// base class, then ties its own instance to the result with object_set_instance. The false passed
// on reaches a create function as 0, so it is asked for no post-initialize notification.
GDExtensionObjectPtr classdb_construct_object2(GDExtensionConstStringNamePtr p_classname) {
    return guarded("classdb_construct_object2", [&]() -> GDExtensionObjectPtr {
        Engine::Impl *engine = engine_in_charge();
        if (engine == nullptr) {
            report_error("classdb_construct_object2: no engine.");
            return nullptr;
        }
        return construct_class(engine, name_text(p_classname), false);
    });
}

// Turns a plain engine object into one of an extension class. All checks come before the first
// write, so a refused call leaves the object as it was.
void object_set_instance(GDExtensionObjectPtr p_o, GDExtensionConstStringNamePtr p_classname,
                         GDExtensionClassInstancePtr p_instance) {
    guarded("object_set_instance", [&] {
        EngineObject *object = object_or_report("object_set_instance", p_o);
        if (object == nullptr) {
            return;
        }
        const std::string name = name_text(p_classname);
        ClassEntry *entry = object->engine->find_entry(name);
        if (entry == nullptr || entry->owner == nullptr) {
            report_error("object_set_instance: '" + name + "' is not an extension class.");
            return;
        }
        // The class must descend from the class the engine object was built as. With Foo extending
        // Object, an object built as RefCounted is refused; with Foo extending RefCounted, an
        // object built as Object passes, because Object is also an ancestor of Foo.
        if (!object->engine->is_parent_class(name, object->engine_class)) {
            report_error("object_set_instance: class '" + name + "' does not inherit from '" +
                         object->engine_class + "', the object's engine class.");
            return;
        }
        // A second call with the same instance pointer is accepted and rewrites the fields below;
        // a different instance is refused, since the pointer to the first one would be lost.
        if (object->has_instance && object->instance != p_instance) {
            report_error("object_set_instance: the object already has an instance of '" +
                         object->class_name + "'.");
            return;
        }
        const GDExtensionClassCreationInfo4 &info = entry->info.creation_info;
        // From here on the object reports the extension class, while engine_class keeps the class
        // it was built as.
        object->class_name = name;
        object->has_instance = true;
        object->instance = p_instance;
        // The callbacks and their userdata are copied into the object, so using them later needs
        // no search of the class table by name.
        object->class_userdata = info.class_userdata;
        object->free_instance = info.free_instance_func;
        object->reference = info.reference_func;
        object->unreference = info.unreference_func;
        object->notification = info.notification_func;
        object->to_string = info.to_string_func;
        object->instance_owner = entry->owner;
    });
}

GDExtensionBool object_get_class_name(GDExtensionConstObjectPtr p_object,
                                      GDExtensionClassLibraryPtr p_library,
                                      GDExtensionUninitializedStringNamePtr r_class_name) {
    return guarded("object_get_class_name", [&]() -> GDExtensionBool {
        EngineObject *object = object_or_report("object_get_class_name", p_object);
        if (object == nullptr || r_class_name == nullptr) {
            return 0;
        }
        // The nearest class the asking library knows: its own, or one of the engine.
        Extension::Impl *library = find_extension(p_library);
        std::string name = object->class_name;
        // Climbs from the object's class through its parents and stops at a class that has no
        // entry, has no owner or belongs to the asking library. For example, if Child belongs to
        // library A and its parent Base to library B, B is told "Base" and A is told "Child". The
        // bound on depth ends the walk even if parent names formed a loop.
        for (size_t depth = 0; depth <= object->engine->classes.size(); ++depth) {
            const ClassEntry *entry = object->engine->find_entry(name);
            if (entry == nullptr || entry->owner == nullptr || entry->owner == library) {
                break;
            }
            name = entry->info.parent;
        }
        // r_class_name is uninitialized memory, so a new StringName is constructed in it rather
        // than assigned. It is written only on the path that returns 1; after a 0 the caller must
        // not read or destroy it.
        new_string_name(r_class_name, name);
        return 1;
    });
}

// Uses find_object without a report, because a failed cast is an ordinary answer: nullptr means a
// null or unknown object, an unknown tag or a class that does not match. On success the same
// pointer comes back and no reference is taken.
GDExtensionObjectPtr object_cast_to(GDExtensionConstObjectPtr p_object, void *p_class_tag) {
    return guarded("object_cast_to", [&]() -> GDExtensionObjectPtr {
        EngineObject *object = find_object(p_object);
        const std::string *name = class_of_tag(p_class_tag);
        if (object == nullptr || name == nullptr) {
            return nullptr;
        }
        return object_is_class(object, *name) ? object : nullptr;
    });
}

// The tag handed out here is what object_cast_to turns back into a class name through
// class_of_tag, so the two must keep agreeing on it. A name without a class entry gives nullptr,
// also without a report.
void *classdb_get_class_tag(GDExtensionConstStringNamePtr p_classname) {
    return guarded("classdb_get_class_tag", [&]() -> void * {
        Engine::Impl *engine = engine_in_charge();
        const std::string name = name_text(p_classname);
        if (engine == nullptr || engine->find_entry(name) == nullptr) {
            return nullptr;
        }
        // The interface's return type is a plain void pointer, hence the cast; the tag serves as
        // an identity and is not meant to be written through.
        return const_cast<void *>(class_tag(name));
    });
}

GDObjectInstanceID object_get_instance_id(GDExtensionConstObjectPtr p_object) {
    return guarded("object_get_instance_id", [&]() -> GDObjectInstanceID {
        EngineObject *object = find_object(p_object);
        // 0 stands for "no object", so a caller can ask about a pointer that may be gone without
        // causing a report.
        return object != nullptr ? object->id : 0;
    });
}

GDExtensionObjectPtr object_get_instance_from_id(GDObjectInstanceID p_instance_id) {
    return guarded("object_get_instance_from_id",
                   [&]() -> GDExtensionObjectPtr { return find_object_by_id(p_instance_id); });
}

// Stores what a library keeps for this object under its token. An object holds one entry per
// token: a second call with the same token overwrites the pointer and the callbacks in place.
void object_set_instance_binding(GDExtensionObjectPtr p_o, void *p_token, void *p_binding,
                                 const GDExtensionInstanceBindingCallbacks *p_callbacks) {
    guarded("object_set_instance_binding", [&] {
        EngineObject *object = object_or_report("object_set_instance_binding", p_o);
        if (object == nullptr) {
            return;
        }
        EngineObject::Binding binding;
        binding.token = p_token;
        binding.binding = p_binding;
        if (p_callbacks != nullptr) {
            binding.callbacks = *p_callbacks;
        }
        // Taken only for the search and the store; the entry is filled before that from the
        // arguments alone.
        std::lock_guard<std::recursive_mutex> lock(object->bindings_mutex);
        for (auto &existing : object->bindings) {
            if (existing.token == p_token) {
                existing = binding;
                return;
            }
        }
        object->bindings.push_back(binding);
    });
}

// Returns the pointer stored for the token, or has the library create one. Without callbacks it is
// a pure lookup that may return nullptr.
void *object_get_instance_binding(GDExtensionObjectPtr p_o, void *p_token,
                                  const GDExtensionInstanceBindingCallbacks *p_callbacks) {
    return guarded("object_get_instance_binding", [&]() -> void * {
        EngineObject *object = object_or_report("object_get_instance_binding", p_o);
        if (object == nullptr) {
            return nullptr;
        }
        // Looked up and created under the lock, so that one binding per library is made.
        std::lock_guard<std::recursive_mutex> lock(object->bindings_mutex);
        for (const auto &existing : object->bindings) {
            if (existing.token == p_token) {
                return existing.binding;
            }
        }
        // An object that is being destroyed gets no new binding, though one it already has is
        // still found by the loop above.
        if (p_callbacks == nullptr || p_callbacks->create_callback == nullptr ||
            object->destroying) {
            return nullptr;
        }
        void *created = nullptr;
        {
            // The lock is still held during the callback. The mutex is recursive, so the callback
            // may call the binding functions for this object on the same thread.
            ActiveScope scope(object->engine);
            call_extension("an instance binding's create_callback",
                           [&] { created = p_callbacks->create_callback(p_token, p_o); });
        }
        // The callback may have stored a binding itself.
        for (const auto &existing : object->bindings) {
            if (existing.token == p_token) {
                return existing.binding;
            }
        }
        // Kept even when created is nullptr, so the next call for this token finds the entry and
        // returns nullptr without asking the library again.
        EngineObject::Binding binding;
        binding.token = p_token;
        binding.binding = created;
        binding.callbacks = *p_callbacks;
        try {
            object->bindings.push_back(binding);
        } catch (...) {
            // Not kept, so not left behind: the library frees what it just made.
            if (created != nullptr && p_callbacks->free_callback != nullptr) {
                ActiveScope scope(object->engine);
                call_extension("an instance binding's free_callback",
                               [&] { p_callbacks->free_callback(p_token, p_o, created); });
            }
            // Passed on to guarded, which wraps the whole function, once the new binding has been
            // handed back.
            throw;
        }
        return created;
    });
}

void object_free_instance_binding(GDExtensionObjectPtr p_o, void *p_token) {
    guarded("object_free_instance_binding", [&] {
        EngineObject *object = object_or_report("object_free_instance_binding", p_o);
        if (object == nullptr) {
            return;
        }
        // The entry is copied out and erased under the lock, and the callback runs after the lock
        // is released. The callback can thus use the object's bindings freely, and a second call
        // for the token finds nothing, so the binding is not freed twice.
        EngineObject::Binding binding;
        {
            std::lock_guard<std::recursive_mutex> lock(object->bindings_mutex);
            auto it = object->bindings.begin();
            while (it != object->bindings.end() && it->token != p_token) {
                ++it;
            }
            if (it == object->bindings.end()) {
                return;
            }
            binding = *it;
            object->bindings.erase(it);
        }
        if (binding.callbacks.free_callback != nullptr) {
            ActiveScope scope(object->engine);
            call_extension("an instance binding's free_callback", [&] {
                binding.callbacks.free_callback(binding.token, p_o, binding.binding);
            });
        }
    });
}

// Reads no reference count: the object goes even if a Ref slot still points to it. References are
// counted where a slot changes, in ref_set_object.
void object_destroy(GDExtensionObjectPtr p_o) {
    guarded("object_destroy", [&] {
        EngineObject *object = object_or_report("object_destroy", p_o);
        if (object != nullptr) {
            destroy_object(object);
        }
    });
}

// A Ref slot holds one object pointer, which holds a reference while it is set.
GDExtensionObjectPtr ref_get_object(GDExtensionConstRefPtr p_ref) {
    return guarded("ref_get_object", [&]() -> GDExtensionObjectPtr {
        if (p_ref == nullptr) {
            return nullptr;
        }
        // The slot is read as it stands and no reference is added, so the caller only borrows the
        // object.
        return *static_cast<const GDExtensionObjectPtr *>(p_ref);
    });
}

// Moves the slot's reference from the old object to the new one; a null p_object just empties the
// slot.
void ref_set_object(GDExtensionRefPtr p_ref, GDExtensionObjectPtr p_object) {
    guarded("ref_set_object", [&] {
        if (p_ref == nullptr) {
            report_error("ref_set_object: the Ref is null.");
            return;
        }
        auto *slot = static_cast<GDExtensionObjectPtr *>(p_ref);
        // Setting the same object again must change nothing: otherwise dropping the old reference
        // could free the very object that is to be kept.
        if (*slot == p_object) {
            return;
        }
        EngineObject *object = find_object(p_object);
        // Checked before the old object is touched, so a refused call leaves the slot and its
        // reference intact.
        if (p_object != nullptr && (object == nullptr || !object->ref_counted)) {
            report_error("ref_set_object: not a RefCounted engine object.");
            return;
        }
        // Looked up rather than used directly, so a slot whose object is no longer known is simply
        // cleared. The slot is emptied before the release, so code run while the old object is
        // destroyed does not find it there.
        EngineObject *old = find_object(*slot);
        *slot = nullptr;
        // A true result means the last reference is gone, which leaves freeing the object to this
        // function.
        if (old != nullptr && unreference(old)) {
            destroy_object(old);
        }
        // The pointer is stored only once the reference is taken; if init_ref fails, the slot
        // stays null.
        if (object != nullptr && init_ref(object)) {
            *slot = object;
        }
    });
}

}  // namespace

GDExtensionInterfaceFunctionPtr lookup_object_functions(const char *p_name) {
    // Each name must be spelled exactly as extensions ask for it, and a new function of this topic
    // needs its own row to be found.
    static const NamedFunction kFunctions[] = {
        {"classdb_construct_object2",
         as_interface<GDExtensionInterfaceClassdbConstructObject2>(&classdb_construct_object2)},
        {"object_set_instance",
         as_interface<GDExtensionInterfaceObjectSetInstance>(&object_set_instance)},
        {"object_get_class_name",
         as_interface<GDExtensionInterfaceObjectGetClassName>(&object_get_class_name)},
        {"object_cast_to", as_interface<GDExtensionInterfaceObjectCastTo>(&object_cast_to)},
        {"classdb_get_class_tag",
         as_interface<GDExtensionInterfaceClassdbGetClassTag>(&classdb_get_class_tag)},
        {"object_get_instance_id",
         as_interface<GDExtensionInterfaceObjectGetInstanceId>(&object_get_instance_id)},
        {"object_get_instance_from_id",
         as_interface<GDExtensionInterfaceObjectGetInstanceFromId>(&object_get_instance_from_id)},
        {"object_set_instance_binding",
         as_interface<GDExtensionInterfaceObjectSetInstanceBinding>(&object_set_instance_binding)},
        {"object_get_instance_binding",
         as_interface<GDExtensionInterfaceObjectGetInstanceBinding>(&object_get_instance_binding)},
        {"object_free_instance_binding",
         as_interface<GDExtensionInterfaceObjectFreeInstanceBinding>(
             &object_free_instance_binding)},
        {"object_destroy", as_interface<GDExtensionInterfaceObjectDestroy>(&object_destroy)},
        {"ref_get_object", as_interface<GDExtensionInterfaceRefGetObject>(&ref_get_object)},
        {"ref_set_object", as_interface<GDExtensionInterfaceRefSetObject>(&ref_set_object)},
    };
    return find_named(kFunctions, p_name);
}

}  // namespace objects
}  // namespace engine
}  // namespace orvane
