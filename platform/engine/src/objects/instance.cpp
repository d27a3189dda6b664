// Instance handles: engine references on RefCounted objects, handle counts on plain objects.
#include "../host.hpp"
#include "state.hpp"

#include <utility>

namespace orvane {
namespace engine {

// A RefCounted object is held through init_ref, a plain one through its handles count. A null
// pointer or a refused init_ref leaves id_ at 0, which live() reads as no object.
Instance::Instance(EngineObject *p_object) noexcept {
    if (p_object == nullptr) {
        return;
    }
    object_ = p_object;
    id_ = p_object->id;
    if (p_object->ref_counted) {
        if (!objects::init_ref(p_object)) {
            object_ = nullptr;  // on its way out already
            id_ = 0;
            return;
        }
    } else {
        ++p_object->handles;
    }
    // Only what get_class() answers once the object is gone: without memory for it, the handle
    // still holds the object (so that it is freed with the handle) and the engine is told.
    try {
        class_name_ = p_object->class_name;
    } catch (...) {
        note_out_of_memory();
    }
}

// Goes by the id and does not dereference object_, which dangles once the object was destroyed
// elsewhere. The comparison also refuses an id that now leads to a different object.
EngineObject *Instance::live() const {
    if (id_ == 0) {
        return nullptr;
    }
    EngineObject *object = objects::find_object_by_id(id_);
    return object == object_ ? object : nullptr;
}

// A copy of a handle whose object is gone keeps the id and class name but counts nothing.
Instance::Instance(const Instance &p_other)
    : object_(p_other.object_), id_(p_other.id_), class_name_(p_other.class_name_) {
    if (EngineObject *object = live()) {
        if (object->ref_counted) {
            objects::reference(object);
        } else {
            ++object->handles;
        }
    }
}

// The hold passes over without a count changing; the source's id_ of 0 keeps its destructor from
// releasing it.
Instance::Instance(Instance &&p_other) noexcept
    : object_(p_other.object_), id_(p_other.id_), class_name_(std::move(p_other.class_name_)) {
    p_other.object_ = nullptr;
    p_other.id_ = 0;
}

Instance &Instance::operator=(const Instance &p_other) {
    if (this != &p_other) {
        // If copying throws, this handle still holds its old object. With two handles on one plain
        // object, handles goes 2, 3, 2.
        Instance copy(p_other);
        *this = std::move(copy);
    }
    return *this;
}

Instance &Instance::operator=(Instance &&p_other) noexcept {
    if (this != &p_other) {
        // Must come before the new values are stored, since release() finds the old object through
        // object_ and id_.
        release();
        object_ = p_other.object_;
        id_ = p_other.id_;
        class_name_ = std::move(p_other.class_name_);
        p_other.object_ = nullptr;
        p_other.id_ = 0;
    }
    return *this;
}

Instance::~Instance() {
    release();
}

void Instance::release() {
    EngineObject *object = live();
    // Cleared before the count drops, so that a release() reached again during destruction finds
    // an empty handle.
    object_ = nullptr;
    id_ = 0;
    if (object == nullptr) {
        return;
    }
    if (object->ref_counted) {
        if (objects::unreference(object)) {
            objects::destroy_object(object);
        }
    } else if (--object->handles == 0) {
        objects::destroy_object(object);
    }
}

bool Instance::is_alive() const {
    return live() != nullptr;
}

std::string Instance::get_class() const {
    EngineObject *object = live();
    return object != nullptr ? object->class_name : class_name_;
}

bool Instance::is_class(const std::string &p_class) const {
    if (EngineObject *object = live()) {
        return objects::object_is_class(object, p_class);
    }
    // With the object gone its base classes can't be asked, so just its own class and "Object"
    // match. An empty handle matches neither.
    return id_ != 0 && (p_class == class_name_ || p_class == "Object");
}

uint32_t Instance::reference_count() const {
    EngineObject *object = live();
    if (object == nullptr) {
        return 0;
    }
    return object->ref_counted ? static_cast<uint32_t>(objects::reference_count(object))
                               : object->handles;
}

GDExtensionObjectPtr Instance::object_ptr() const {
    return live();
}

GDExtensionClassInstancePtr Instance::instance_ptr() const {
    EngineObject *object = live();
    return object != nullptr && object->has_instance ? object->instance : nullptr;
}

Value Instance::to_value() const {
    return Value::object(object_ptr());
}

}  // namespace engine
}  // namespace orvane
