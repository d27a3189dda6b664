// The engine classes' own methods that extensions call through classdb_get_method_bind (found by
// class, name and hash, as the engine does) and object_method_bind_call / _ptrcall.
#include "../host.hpp"
#include "builtins/api_table.hpp"
#include "object_functions.hpp"
#include "value_access.hpp"
#include "values/dictionary.hpp"
#include "values/string.hpp"
#include "values/variant.hpp"

#include <array>
#include <cstring>

namespace orvane {
namespace engine {
namespace objects {
namespace {

// Sizes the argument arrays of both call functions, which are indexed up to a row's
// argument_count. A method with three arguments needs this raised first.
constexpr size_t kMaxArguments = 2;

// One row describes one callable method, and the row's own address is the method bind pointer that
// extensions receive. Rows therefore have to stay at a fixed address for as long as an extension
// may call them, which the static table ensures.
struct Bind {
    const char *class_name;
    const char *name;
    size_t argument_count;
    size_t required_count;  // the others have defaults (false / 0)
    // Places past argument_count hold kNil as filler; the call loops stop before they reach them.
    std::array<GDExtensionVariantType, kMaxArguments> arguments;
    GDExtensionVariantType return_type;  // NIL: returns nothing
    // Runs without checks of its own: target() has already confirmed that the object is of
    // class_name, and p_arguments always has kMaxArguments entries, the ones not given being
    // default-constructed.
    Value (*run)(EngineObject *p_object, const Value *p_arguments);
};

constexpr GDExtensionVariantType kNil = GDEXTENSION_VARIANT_TYPE_NIL;
constexpr GDExtensionVariantType kBool = GDEXTENSION_VARIANT_TYPE_BOOL;
constexpr GDExtensionVariantType kInt = GDEXTENSION_VARIANT_TYPE_INT;
constexpr GDExtensionVariantType kString = GDEXTENSION_VARIANT_TYPE_STRING;
constexpr GDExtensionVariantType kStringName = GDEXTENSION_VARIANT_TYPE_STRING_NAME;
constexpr GDExtensionVariantType kDictionary = GDEXTENSION_VARIANT_TYPE_DICTIONARY;
// An argument or result of any type: an engine Variant in its slot.
constexpr GDExtensionVariantType kAny = GDEXTENSION_VARIANT_TYPE_VARIANT_MAX;

// True when the object's class (extension or engine) has a method of that name.
bool has_method(EngineObject *p_object, const std::string &p_name);

// Makes no copy, so the reference is good no longer than the storage that variant_ptr() points to.
const values::Variant &engine_variant(const Value &p_value) {
    return *static_cast<const values::Variant *>(p_value.variant_ptr());
}

// ProjectSettings.add_property_info: the description of an existing setting in a Dictionary of
// "name" and "type", and maybe "hint" and "hint_string", read with the engine's conversions and
// checked as the engine checks it (each refusal its error line).
void add_property_info(Engine::Impl *p_engine, const Value &p_info) {
    // When this is null, every entry() below comes back null as well, so a missing dictionary ends
    // in the same error line as a missing "name".
    const values::Dictionary *info = engine_variant(p_info).get_dictionary();
    const auto entry = [info](const char *p_key) -> const values::Variant * {
        return info != nullptr ? info->getptr(values::Variant(values::String::from_latin1(p_key)))
                               : nullptr;
    };
    const values::Variant *name = entry("name");
    if (name == nullptr) {
        p_engine->error("Condition \"!p_info.has(\"name\")\" is true.");
        return;
    }
    // Both required keys are checked before anything is recorded, so a refused call leaves the
    // setting's description as it was.
    const values::Variant *type = entry("type");
    if (type == nullptr) {
        p_engine->error("Condition \"!p_info.has(\"type\")\" is true.");
        return;
    }
    PropertyInfo description;
    description.name = name->to_string().utf8();
    // The two optional keys overwrite the defaults of PropertyInfo only when present.
    if (const values::Variant *hint = entry("hint")) {
        description.hint = static_cast<uint32_t>(hint->to_int());
    }
    if (const values::Variant *hint_string = entry("hint_string")) {
        description.hint_string = hint_string->to_string().utf8();
    }
    // The type travels beside the description as a plain integer, since it is not put into the
    // PropertyInfo here.
    p_engine->add_setting_description(description, type->to_int());
}

// One table of every engine method the host answers for. A bind is found through the API table's
// row of the method (class, name and the engine's hash), so no hash is written here.
const Bind kBinds[] = {
    {"Object",
     "get_class",
     0,
     0,
     {kNil, kNil},
     kString,
     [](EngineObject *p_object, const Value *) { return Value::string(p_object->class_name); }},
    {"Object",
     "is_class",
     1,
     1,
     {kString, kNil},
     kBool,
     [](EngineObject *p_object, const Value *p_args) {
         return Value(object_is_class(p_object, p_args[0].as_string()));
     }},
    {"Object",
     "get_instance_id",
     0,
     0,
     {kNil, kNil},
     kInt,
     [](EngineObject *p_object, const Value *) { return Value(p_object->id); }},
    {"Object",
     "notification",
     2,
     1,
     {kInt, kBool},
     kNil,
     [](EngineObject *p_object, const Value *p_args) {
         // Script integers are 64 bits wide and are narrowed to the 32 bits notify() takes. A call
         // with one argument leaves p_args[1] default-constructed, which stands for the default of
         // the second parameter.
         notify(p_object, static_cast<int32_t>(p_args[0].as_int()), p_args[1].as_bool());
         return Value();
     }},
    {"Object",
     "to_string",
     0,
     0,
     {kNil, kNil},
     kString,
     [](EngineObject *p_object, const Value *) {
         // The object's text, the extension's where its class gives one (as str() has it).
         return Value::string(Value::object(p_object).stringify());
     }},
    {"Object",
     "has_method",
     1,
     1,
     {kStringName, kNil},
     kBool,
     [](EngineObject *p_object, const Value *p_args) {
         return Value(has_method(p_object, p_args[0].as_string()));
     }},
    {"RefCounted",
     "init_ref",
     0,
     0,
     {kNil, kNil},
     kBool,
     [](EngineObject *p_object, const Value *) { return Value(init_ref(p_object)); }},
    {"RefCounted",
     "reference",
     0,
     0,
     {kNil, kNil},
     kBool,
     [](EngineObject *p_object, const Value *) { return Value(reference(p_object)); }},
    {"RefCounted",
     "unreference",
     0,
     0,
     {kNil, kNil},
     kBool,
     [](EngineObject *p_object, const Value *) { return Value(unreference(p_object)); }},
    {"RefCounted",
     "get_reference_count",
     0,
     0,
     {kNil, kNil},
     kInt,
     [](EngineObject *p_object, const Value *) { return Value(reference_count(p_object)); }},
    {"ProjectSettings",
     "has_setting",
     1,
     1,
     {kString, kNil},
     kBool,
     [](EngineObject *p_object, const Value *p_args) {
         return Value(p_object->engine->has_setting(p_args[0].as_string()));
     }},
    {"ProjectSettings",
     "set_setting",
     2,
     2,
     {kString, kAny},
     kNil,
     [](EngineObject *p_object, const Value *p_args) {
         p_object->engine->set_setting(p_args[0].as_string(), p_args[1]);
         return Value();
     }},
    {"ProjectSettings",
     "get_setting",
     2,
     1,
     {kString, kAny},
     kAny,
     [](EngineObject *p_object, const Value *p_args) {
         // With one argument given, p_args[1] is a default-constructed Value and is handed on as
         // the fallback.
         return p_object->engine->get_setting(p_args[0].as_string(), p_args[1]);
     }},
    {"ProjectSettings",
     "set_initial_value",
     2,
     2,
     {kString, kAny},
     kNil,
     [](EngineObject *p_object, const Value *p_args) {
         // A copy, so that changing an Array or Dictionary setting leaves its initial value.
         const values::Variant initial = engine_variant(p_args[1]).duplicate();
         p_object->engine->set_initial_value(p_args[0].as_string(), to_value(&initial));
         return Value();
     }},
    {"ProjectSettings",
     "set_as_basic",
     2,
     2,
     {kString, kBool},
     kNil,
     [](EngineObject *p_object, const Value *p_args) {
         p_object->engine->set_as_basic(p_args[0].as_string(), p_args[1].as_bool());
         return Value();
     }},
    {"ProjectSettings",
     "add_property_info",
     1,
     1,
     {kDictionary, kNil},
     kNil,
     [](EngineObject *p_object, const Value *p_args) {
         add_property_info(p_object->engine, p_args[0]);
         return Value();
     }},
};

// Declared ahead of the table because each needs the other: the table's has_method row calls this
// function, and this function walks the table. Methods registered for the object's class are tried
// first, then the rows of its class and bases, so a RefCounted object answers true for "get_class"
// from the Object row. A method the API table lists but kBinds lacks gives false.
bool has_method(EngineObject *p_object, const std::string &p_name) {
    if (p_object->engine->find_method(p_object->class_name, p_name) != nullptr) {
        return true;
    }
    for (const Bind &bind : kBinds) {
        if (p_name == bind.name && object_is_class(p_object, bind.class_name)) {
            return true;
        }
    }
    return false;
}

// Compares addresses rather than casting, so a pointer that is not a row of kBinds yields nullptr
// and is never read as a Bind.
const Bind *as_bind(GDExtensionMethodBindPtr p_method_bind) {
    for (const Bind &bind : kBinds) {
        if (static_cast<const void *>(&bind) == p_method_bind) {
            return &bind;
        }
    }
    return nullptr;
}

// An engine method the host knows by class, name and hash but does not implement: its bind is
// the API table's row, and calling it reports "<Class>.<name> is not supported by this host".
// Reports a call of such a method; true when p_method_bind is one.
bool report_if_known_only(GDExtensionMethodBindPtr p_method_bind) {
    // Callers ask this before as_bind(), because an API table row is not in kBinds and would
    // otherwise be reported as no method bind at all.
    const builtins::ClassMethodRow *row = builtins::as_class_method_row(p_method_bind);
    if (row == nullptr) {
        return false;
    }
    report_unsupported((std::string(row->class_name) + "." + row->name).c_str());
    return true;
}

GDExtensionMethodBindPtr classdb_get_method_bind(GDExtensionConstStringNamePtr p_classname,
                                                 GDExtensionConstStringNamePtr p_methodname,
                                                 GDExtensionInt p_hash) {
    return guarded("classdb_get_method_bind", [&]() -> GDExtensionMethodBindPtr {
        const std::string class_name = name_text(p_classname);
        const std::string method = name_text(p_methodname);
        // The engine's methods are the API table's; the host implements some of them.
        bool name_known = false;
        // The hash takes part in the search, and name_known separates the two ways to fail: the
        // name exists under another hash, or there is no such method. Each has its own error line
        // below.
        const builtins::ClassMethodRow *row =
            builtins::find_inherited_class_method(class_name, method, p_hash, &name_known);
        if (row != nullptr) {
            for (const Bind &bind : kBinds) {
                // Compares with the class of the row that was found, not the class asked for,
                // since the method may be inherited: get_class asked of RefCounted is served by
                // the Object row.
                if (std::strcmp(row->class_name, bind.class_name) == 0 &&
                    std::strcmp(row->name, bind.name) == 0) {
                    return &bind;
                }
            }
            // The lookup succeeds although the host has no implementation, so an extension that
            // merely fetches the bind sees no error; the report comes when it calls it.
            return row;
        }
        // A failed lookup that stems from exhausted memory returns quietly, as a line about a
        // missing method would mislead.
        if (follows_out_of_memory(class_name) || follows_out_of_memory(method)) {
            return nullptr;
        }
        if (name_known) {  // as the engine says it
            report_error("Method '" + class_name + "." + method +
                         "' has changed and no compatibility fallback has been provided. Please "
                         "open an issue.");
        } else {
            report_error("classdb_get_method_bind: no method " + class_name + "." + method +
                         " (hash " + std::to_string(p_hash) + ") in this engine.");
        }
        return nullptr;
    });
}

// The object a bind runs on, or nullptr after an error line.
EngineObject *target(const char *p_function, const Bind *p_bind, GDExtensionObjectPtr p_object) {
    // Has to be settled first, since the messages further down read the bind's class and name.
    if (p_bind == nullptr) {
        if (!follows_out_of_memory()) {  // else its lookup was refused
            report_error(std::string(p_function) + ": not a method bind of this host.");
        }
        return nullptr;
    }
    // Looks the pointer up before anything is read through it; the error text then tells a null
    // pointer from one that is no known object.
    EngineObject *object = find_object(p_object);
    if (object == nullptr && p_object == nullptr && follows_out_of_memory()) {
        return nullptr;  // its construction was refused
    }
    if (object == nullptr) {
        report_error(std::string(p_function) + ": " + p_bind->class_name + "." + p_bind->name +
                     " called on " + (p_object == nullptr ? "a null object." : "a non-object."));
        return nullptr;
    }
    // The rows' functions rely on this: without it a RefCounted row could run its reference
    // counting on a plain object, or a ProjectSettings row on some other class.
    if (!object_is_class(object, p_bind->class_name)) {
        report_error(std::string(p_function) + ": " + p_bind->class_name + "." + p_bind->name +
                     " called on an object of class '" + object->class_name + "'.");
        return nullptr;
    }
    return object;
}

// Text types stand in for each other, and so do bool and int, in both directions. Nothing else is
// converted: a float given where kInt is wanted is refused, as is nil for a kString.
bool fits(GDExtensionVariantType p_wanted, GDExtensionVariantType p_given) {
    if (p_wanted == p_given || p_wanted == kAny) {
        return true;
    }
    const bool text_wanted = p_wanted == kString || p_wanted == kStringName;
    const bool text_given = p_given == kString || p_given == kStringName;
    return (text_wanted && text_given) || (p_wanted == kBool && p_given == kInt) ||
           (p_wanted == kInt && p_given == kBool);
}

void object_method_bind_call(GDExtensionMethodBindPtr p_method_bind,
                             GDExtensionObjectPtr p_instance,
                             const GDExtensionConstVariantPtr *p_args,
                             GDExtensionInt p_argument_count,
                             GDExtensionUninitializedVariantPtr r_ret,
                             GDExtensionCallError *r_error) {
    guarded("object_method_bind_call", [&] {
        // The failures below set error and fall through to the end, so both outputs are written in
        // one place. r_ret arrives uninitialized, and result, still default-constructed after a
        // failure, gives the caller a valid Variant to destroy.
        GDExtensionCallError error{GDEXTENSION_CALL_OK, 0, 0};
        Value result;
        if (report_if_known_only(p_method_bind)) {
            if (r_ret != nullptr) {
                new_variant(r_ret, result);
            }
            if (r_error != nullptr) {
                *r_error = {GDEXTENSION_CALL_ERROR_INVALID_METHOD, 0, 0};
            }
            return;
        }
        const Bind *bind = as_bind(p_method_bind);
        EngineObject *object = target("object_method_bind_call", bind, p_instance);
        if (object == nullptr) {
            // A bad bind counts as an invalid method. A null pointer, a non-object and an object
            // of the wrong class all share INSTANCE_IS_NULL; the error line from target() tells
            // them apart.
            error.error = bind == nullptr ? GDEXTENSION_CALL_ERROR_INVALID_METHOD
                                          : GDEXTENSION_CALL_ERROR_INSTANCE_IS_NULL;
        } else if (p_argument_count < static_cast<GDExtensionInt>(bind->required_count)) {
            // The last field carries the count that was needed: notification without arguments
            // reports 1, and with three it reports 2 as too many. The comparison is signed, so a
            // negative count lands here even for a method that requires none.
            error = {GDEXTENSION_CALL_ERROR_TOO_FEW_ARGUMENTS, 0,
                     static_cast<int32_t>(bind->required_count)};
        } else if (p_argument_count > static_cast<GDExtensionInt>(bind->argument_count)) {
            error = {GDEXTENSION_CALL_ERROR_TOO_MANY_ARGUMENTS, 0,
                     static_cast<int32_t>(bind->argument_count)};
        } else {
            // The count checks above keep the index within this array. Arguments the caller left
            // out stay default-constructed.
            Value arguments[kMaxArguments];
            for (size_t i = 0; i < static_cast<size_t>(p_argument_count); ++i) {
                arguments[i] = to_value(p_args != nullptr ? p_args[i] : nullptr);
                if (!fits(bind->arguments[i], arguments[i].type())) {
                    // Reports the index and the type wanted, and stops at the first misfit:
                    // set_as_basic with two strings gives argument 1 and the bool type.
                    error = {GDEXTENSION_CALL_ERROR_INVALID_ARGUMENT, static_cast<int32_t>(i),
                             static_cast<int32_t>(bind->arguments[i])};
                    break;
                }
            }
            if (error.error == GDEXTENSION_CALL_OK) {
                // Reached only when every argument fits, so a refused call has no partial effect.
                result = bind->run(object, arguments);
            }
        }
        if (r_ret != nullptr) {
            new_variant(r_ret, result);
        }
        if (r_error != nullptr) {
            *r_error = error;
        }
    });
}

// A slot carries no type of its own, so the row's type alone decides how the memory is read; a
// wrong type in the table would misread it. A null slot counts as an argument left out.
Value read_slot(GDExtensionVariantType p_type, GDExtensionConstTypePtr p_slot) {
    if (p_slot == nullptr) {
        return Value();
    }
    switch (p_type) {
        case kBool:
            return Value(*static_cast<const uint8_t *>(p_slot) != 0);
        case kInt:
            return Value(*static_cast<const int64_t *>(p_slot));
        case kString:
            return Value::string(string_text(p_slot));
        case kStringName:
            // A StringName becomes a string Value here, so the rows' functions read both text
            // types with as_string().
            return Value::string(name_text(p_slot));
        case kDictionary: {
            // The slot holds a bare Dictionary, while to_value() takes a Variant, hence the
            // wrapping.
            const values::Variant held(*static_cast<const values::Dictionary *>(p_slot));
            return to_value(&held);
        }
        case kAny:
            return to_value(p_slot);
        default:
            return Value();
    }
}

// Has a case for each return type that kBinds uses. A row returning something else, a StringName
// for example, needs a case added here, as the default writes nothing.
void write_slot(GDExtensionVariantType p_type, const Value &p_value, GDExtensionTypePtr r_slot) {
    if (r_slot == nullptr) {
        return;
    }
    switch (p_type) {
        case kBool:
            *static_cast<uint8_t *>(r_slot) = p_value.as_bool() ? 1 : 0;
            break;
        case kInt:
            *static_cast<int64_t *>(r_slot) = p_value.as_int();
            break;
        case kString:
            // Assigns to a String that already exists in the slot, whereas object_method_bind_call
            // constructs its result in raw memory.
            assign_string(r_slot, p_value.as_string());
            break;
        case kAny:
            assign_variant(r_slot, p_value);
            break;
        default:
            break;
    }
}

// There is no error output on this path: a refused call leaves an error line at most and r_ret
// unchanged, so the caller can't tell it from a result.
void object_method_bind_ptrcall(GDExtensionMethodBindPtr p_method_bind,
                                GDExtensionObjectPtr p_instance,
                                const GDExtensionConstTypePtr *p_args, GDExtensionTypePtr r_ret) {
    guarded("object_method_bind_ptrcall", [&] {
        if (report_if_known_only(p_method_bind)) {
            return;
        }
        const Bind *bind = as_bind(p_method_bind);
        EngineObject *object = target("object_method_bind_ptrcall", bind, p_instance);
        if (object == nullptr) {
            return;
        }
        Value arguments[kMaxArguments];
        // The caller passes no count, so required_count plays no part and a slot is read for every
        // declared argument: get_setting takes two slots here, though one argument is enough in
        // object_method_bind_call.
        for (size_t i = 0; i < bind->argument_count; ++i) {
            arguments[i] = read_slot(bind->arguments[i], p_args != nullptr ? p_args[i] : nullptr);
        }
        const Value result = bind->run(object, arguments);
        if (bind->return_type != kNil) {
            write_slot(bind->return_type, result, r_ret);
        }
    });
}

}  // namespace

// The three belong together: the first hands out the pointers that the other two recognise by
// address.
GDExtensionInterfaceFunctionPtr lookup_method_bind_functions(const char *p_name) {
    static const NamedFunction kFunctions[] = {
        {"classdb_get_method_bind",
         as_interface<GDExtensionInterfaceClassdbGetMethodBind>(&classdb_get_method_bind)},
        {"object_method_bind_call",
         as_interface<GDExtensionInterfaceObjectMethodBindCall>(&object_method_bind_call)},
        {"object_method_bind_ptrcall",
         as_interface<GDExtensionInterfaceObjectMethodBindPtrcall>(&object_method_bind_ptrcall)},
    };
    return find_named(kFunctions, p_name);
}

}  // namespace objects
}  // namespace engine
}  // namespace orvane
