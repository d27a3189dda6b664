// Calling methods of extension classes: dynamic calls with Variant arguments and typed pointer
// calls with one slot of the registered type per argument, and the engine's texts for call errors.
#include "../host.hpp"
#include "state.hpp"
#include "values/variant.hpp"

#include <cstring>
#include <new>

namespace orvane {
namespace engine {

using objects::ActiveScope;

namespace {

std::string type_name(GDExtensionVariantType p_type) {
    const std::string name = Value::type_name(p_type);
    return name.empty() ? "(unknown type)" : name;
}

}  // namespace

namespace {

// What the engine says after the method's name for a call error (the error is not CALL_OK).
std::string call_error_reason(const GDExtensionCallError &p_error,
                              const std::vector<GDExtensionVariantType> &p_argument_types) {
    switch (p_error.error) {
        case GDEXTENSION_CALL_OK:
            break;
        case GDEXTENSION_CALL_ERROR_INVALID_METHOD:
            return "Method not found";
        case GDEXTENSION_CALL_ERROR_TOO_MANY_ARGUMENTS:
        case GDEXTENSION_CALL_ERROR_TOO_FEW_ARGUMENTS:
            return "Method expected " + std::to_string(p_error.expected) +
                   " arguments, but called with " + std::to_string(p_argument_types.size());
        case GDEXTENSION_CALL_ERROR_INVALID_ARGUMENT: {
            // The engine reads the type of the argument the error names; the host reads none
            // past the arguments given, and says what the engine says without an argument list.
            const int32_t index = p_error.argument;
            const std::string given =
                index >= 0 && static_cast<size_t>(index) < p_argument_types.size()
                    ? Value::type_name(p_argument_types[static_cast<size_t>(index)])
                    : "[missing argptr, type unknown]";
            return "Cannot convert argument " + std::to_string(int64_t(index) + 1) + " from " +
                   given + " to " +
                   Value::type_name(static_cast<GDExtensionVariantType>(p_error.expected));
        }
        case GDEXTENSION_CALL_ERROR_INSTANCE_IS_NULL:
            return "Instance is null";
        case GDEXTENSION_CALL_ERROR_METHOD_NOT_CONST:
            return "Method not const in const instance";
    }
    // No such error in the engine, which says nothing after the name then.
    return "Unknown call error " + std::to_string(static_cast<int64_t>(p_error.error));
}

}  // namespace

std::string describe_call_error(const GDExtensionCallError &p_error, const std::string &p_class,
                                const std::string &p_method_name, const MethodInfo * /*p_method*/,
                                const std::vector<GDExtensionVariantType> &p_argument_types) {
    if (p_error.error == GDEXTENSION_CALL_OK) {
        return std::string();
    }
    // The engine's text, "'<Class>::<method>': <reason>" ("'<method>': ..." without an object),
    // which Object.callv prints as "Error calling method from 'callv': <text>.".
    return "'" + (p_class.empty() ? std::string() : p_class + "::") + p_method_name +
           "': " + call_error_reason(p_error, p_argument_types);
}

namespace {

std::vector<GDExtensionVariantType> types_of(const std::vector<Value> &p_args) {
    std::vector<GDExtensionVariantType> types;
    types.reserve(p_args.size());
    for (const auto &arg : p_args) {
        types.push_back(arg.type());
    }
    return types;
}

// The method and instance behind a call.
struct CallTarget {
    EngineObject *object = nullptr;
    const MethodInfo *method = nullptr;
    std::string class_name;  // empty without an object, as the engine's call error texts have it
};

CallTarget find_target(Engine::Impl &p_engine, const Instance &p_instance,
                       const std::string &p_method) {
    CallTarget target;
    EngineObject *object = objects::find_object(p_instance.object_ptr());
    if (object == nullptr || object->engine != &p_engine) {
        return target;
    }
    // An engine object without an extension instance (a plain RefCounted) has no method the
    // host can call: "Method not found", as the engine answers for a method its class lacks.
    target.class_name = p_instance.get_class();
    target.object = object;
    if (object->has_instance) {
        target.method = p_engine.find_method(object->class_name, p_method);
    }
    return target;
}

CallResult refuse(GDExtensionCallErrorType p_type, int32_t p_argument, int32_t p_expected,
                  const CallTarget &p_target, const std::string &p_method,
                  const std::vector<Value> &p_args) {
    CallResult result;
    result.error = GDExtensionCallError{p_type, p_argument, p_expected};
    result.message = describe_call_error(result.error, p_target.class_name, p_method,
                                         p_target.method, types_of(p_args));
    return result;
}

// A pointer-call slot holding one value of a registered type: int64_t, double, one byte, an
// object pointer, the caller's own engine Variant ("any"), or the plain engine value of another
// builtin type (Variant::type_size of it).
class Slot {
public:
    Slot() = default;
    Slot(const Slot &) = delete;
    Slot &operator=(const Slot &) = delete;
    ~Slot() {
        if (constructed_) {
            values::Variant::destroy_type(type_, storage_);
        }
    }

    // An argument slot filled from p_value. False when the value's type does not fit.
    bool fill(GDExtensionVariantType p_type, const Value &p_value) {
        type_ = p_type;
        if (p_type == GDEXTENSION_VARIANT_TYPE_NIL) {
            variant_ = p_value.variant_ptr();
            return true;
        }
        if (p_type == GDEXTENSION_VARIANT_TYPE_OBJECT && p_value.is_nil()) {
            return construct_default();  // a null object
        }
        if (p_value.type() != p_type || !fits(p_type)) {
            return false;
        }
        const auto &variant = *static_cast<const values::Variant *>(p_value.variant_ptr());
        constructed_ = variant.convert_to(p_type, storage_);
        return constructed_;
    }

    // A return slot of p_type: the type's default value, or a pattern for the plain numbers
    // so that a missing write shows. A Variant result is written straight into *p_result.
    // False when the host has no slot for the type.
    bool prepare_return(GDExtensionVariantType p_type, Value *p_result) {
        type_ = p_type;
        if (p_type == GDEXTENSION_VARIANT_TYPE_NIL) {
            variant_ = p_result->variant_ptr();
            return true;
        }
        if (!construct_default()) {
            return false;
        }
        if (p_type == GDEXTENSION_VARIANT_TYPE_BOOL) {
            storage_[0] = 0xA5;
        } else if (p_type == GDEXTENSION_VARIANT_TYPE_INT) {
            const int64_t pattern = 0x5A5A5A5A5A5A5A5A;
            std::memcpy(storage_, &pattern, sizeof(pattern));
        } else if (p_type == GDEXTENSION_VARIANT_TYPE_FLOAT) {
            const double pattern = -1.5e300;
            std::memcpy(storage_, &pattern, sizeof(pattern));
        }
        return true;
    }

    // The slot's value as a Value (NIL for an "any" slot, which is the caller's own Variant).
    Value value() const {
        Value result;
        if (constructed_) {
            // result holds NIL, which needs no destruction before it is replaced.
            if (!values::Variant::construct_from(type_, storage_, result.variant_ptr())) {
                return Value();
            }
        }
        return result;
    }

    // The object pointer in an OBJECT slot.
    GDExtensionObjectPtr object() const {
        if (!constructed_ || type_ != GDEXTENSION_VARIANT_TYPE_OBJECT) {
            return nullptr;
        }
        GDExtensionObjectPtr object = nullptr;
        std::memcpy(&object, storage_, sizeof(object));
        return object;
    }

    void *pointer() {
        return type_ == GDEXTENSION_VARIANT_TYPE_NIL ? const_cast<void *>(variant_)
                                                     : static_cast<void *>(storage_);
    }

private:
    static bool fits(GDExtensionVariantType p_type) {
        const size_t size = values::Variant::type_size(p_type);
        return size != 0 && size <= sizeof(storage_);
    }

    bool construct_default() {
        constructed_ = fits(type_) && values::Variant::construct_type_default(type_, storage_);
        return constructed_;
    }

    GDExtensionVariantType type_ = GDEXTENSION_VARIANT_TYPE_NIL;
    const void *variant_ = nullptr;
    bool constructed_ = false;
    alignas(16) unsigned char storage_[128] = {};
};

}  // namespace

namespace {

CallResult out_of_memory_call(Engine::Impl &p_engine, const Instance &p_instance,
                              const std::string &p_method) noexcept {
    p_engine.out_of_memory.store(true);
    CallResult result;
    result.error = GDExtensionCallError{GDEXTENSION_CALL_ERROR_INVALID_METHOD, 0, 0};
    try {
        result.message = "Cannot call '" + p_method + "' in base '" + p_instance.get_class() +
                         "': out of memory.";
    } catch (...) {
    }
    return result;
}

}  // namespace

CallResult Engine::call(const Instance &p_instance, const std::string &p_method,
                        const std::vector<Value> &p_args) {
    try {
        return call_method(p_instance, p_method, p_args);
    } catch (...) {
        return out_of_memory_call(*impl_, p_instance, p_method);
    }
}

CallResult Engine::ptrcall(const Instance &p_instance, const std::string &p_method,
                           const std::vector<Value> &p_args) {
    try {
        return ptrcall_method(p_instance, p_method, p_args);
    } catch (...) {
        return out_of_memory_call(*impl_, p_instance, p_method);
    }
}

CallResult Engine::call_method(const Instance &p_instance, const std::string &p_method,
                               const std::vector<Value> &p_args) {
    const CallTarget target = find_target(*impl_, p_instance, p_method);
    if (target.object == nullptr) {
        return refuse(GDEXTENSION_CALL_ERROR_INSTANCE_IS_NULL, 0, 0, target, p_method, p_args);
    }
    if (target.method == nullptr) {
        return refuse(GDEXTENSION_CALL_ERROR_INVALID_METHOD, 0, 0, target, p_method, p_args);
    }
    // As the engine's method bind of an extension method (GDExtensionMethodBind::call, which
    // Object::callp reaches straight away): the caller's arguments go to call_func as they are,
    // their count unchecked and no registered default filled in. Too few and too many arguments
    // are the extension's to judge, as are their types.
    const MethodInfo &method = *target.method;
    std::vector<GDExtensionConstVariantPtr> pointers;
    pointers.reserve(p_args.size());
    for (const auto &arg : p_args) {
        pointers.push_back(arg.variant_ptr());
    }
    CallResult result;
    {
        ActiveScope scope(impl_.get());
        if (!call_extension("call_func", [&] {
                method.call_func(method.method_userdata, target.object->instance,
                                 pointers.empty() ? nullptr : pointers.data(),
                                 static_cast<GDExtensionInt>(pointers.size()),
                                 result.value.variant_ptr(), &result.error);
            })) {
            throw std::bad_alloc();  // reported already; the call has no trustworthy result
        }
    }
    result.message = describe_call_error(result.error, target.class_name, p_method, target.method,
                                         types_of(p_args));
    return result;
}

CallResult Engine::ptrcall_method(const Instance &p_instance, const std::string &p_method,
                                  const std::vector<Value> &p_args) {
    const CallTarget target = find_target(*impl_, p_instance, p_method);
    if (target.object == nullptr) {
        return refuse(GDEXTENSION_CALL_ERROR_INSTANCE_IS_NULL, 0, 0, target, p_method, p_args);
    }
    if (target.method == nullptr || target.method->ptrcall_func == nullptr) {
        CallResult result =
            refuse(GDEXTENSION_CALL_ERROR_INVALID_METHOD, 0, 0, target, p_method, p_args);
        if (target.method != nullptr) {
            result.message += " (it has no pointer call)";
        }
        return result;
    }
    // The engine's pointer call carries no count: its callers hand one argument per parameter
    // (and the engine fills in no default). Another count is refused here, before the extension.
    const MethodInfo &method = *target.method;
    const auto expected = static_cast<int32_t>(method.arguments.size());
    if (p_args.size() > method.arguments.size()) {
        return refuse(GDEXTENSION_CALL_ERROR_TOO_MANY_ARGUMENTS, 0, expected, target, p_method,
                      p_args);
    }
    if (p_args.size() < method.arguments.size()) {
        return refuse(GDEXTENSION_CALL_ERROR_TOO_FEW_ARGUMENTS, 0, expected, target, p_method,
                      p_args);
    }
    std::vector<Slot> slots(p_args.size());
    std::vector<GDExtensionConstTypePtr> pointers(p_args.size());
    for (size_t i = 0; i < p_args.size(); ++i) {
        const GDExtensionVariantType type = method.arguments[i].type;
        if (!slots[i].fill(type, p_args[i])) {
            return refuse(GDEXTENSION_CALL_ERROR_INVALID_ARGUMENT, static_cast<int32_t>(i),
                          static_cast<int32_t>(type), target, p_method, p_args);
        }
        pointers[i] = slots[i].pointer();
    }
    CallResult result;
    Slot ret;
    const GDExtensionVariantType return_type = method.return_info.type;
    if (method.has_return && !ret.prepare_return(return_type, &result.value)) {
        result.error = GDExtensionCallError{GDEXTENSION_CALL_ERROR_INVALID_METHOD, 0, 0};
        result.message = "Cannot pointer-call '" + p_method + "' in base '" + target.class_name +
                         "': its return type " + type_name(return_type) +
                         " has no slot in this host.";
        return result;
    }
    {
        ActiveScope scope(impl_.get());
        if (!call_extension("ptrcall_func", [&] {
                method.ptrcall_func(method.method_userdata, target.object->instance,
                                    pointers.empty() ? nullptr : pointers.data(),
                                    method.has_return ? ret.pointer() : nullptr);
            })) {
            throw std::bad_alloc();  // reported already; the call has no trustworthy result
        }
    }
    if (method.has_return && return_type != GDEXTENSION_VARIANT_TYPE_NIL) {
        result.value = ret.value();
        // A Ref<T> result was written with ref_set_object, which took a reference for the slot.
        EngineObject *returned = objects::find_object(ret.object());
        if (return_type == GDEXTENSION_VARIANT_TYPE_OBJECT && returned != nullptr &&
            returned->ref_counted &&
            impl_->is_parent_class(method.return_info.class_name, "RefCounted") &&
            objects::unreference(returned)) {
            objects::destroy_object(returned);
        }
    }
    return result;
}

}  // namespace engine
}  // namespace orvane
