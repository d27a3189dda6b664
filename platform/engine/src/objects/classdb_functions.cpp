// Interface functions of the class database: extension classes, their methods, virtual methods,
// constants, properties and signals, and unregistering.
#include "../host.hpp"
#include "object_functions.hpp"
#include "value_access.hpp"

namespace orvane {
namespace engine {
namespace objects {
namespace {

// Fills *r_property field by field and checks the type only afterwards, so the caller can still
// use the copied name in its error line when the result is a problem text. An empty result means
// the property is usable. The names and the hint string are converted to text here, so the record
// does not hold on to the extension's own string objects.
std::string copy_property(const GDExtensionPropertyInfo &p_info, PropertyInfo *r_property) {
    r_property->type = p_info.type;
    r_property->name = name_text(p_info.name);
    r_property->class_name = name_text(p_info.class_name);
    r_property->hint = p_info.hint;
    r_property->hint_string = string_text(p_info.hint_string);
    r_property->usage = p_info.usage;
    // The cast to unsigned catches negative codes with the same comparison: -1 becomes 4294967295,
    // which lies far above GDEXTENSION_VARIANT_TYPE_VARIANT_MAX. The message prints the code
    // through int64_t instead, so it shows the number as it was passed.
    if (static_cast<uint32_t>(p_info.type) >= GDEXTENSION_VARIANT_TYPE_VARIANT_MAX) {
        return "type code " + std::to_string(static_cast<int64_t>(p_info.type)) + " is not a type";
    }
    return std::string();
}

// The class p_class_name of the library p_library, or nullptr after an error line.
ClassEntry *own_class(const char *p_function, GDExtensionClassLibraryPtr p_library,
                      GDExtensionConstStringNamePtr p_class_name, const char *p_what) {
    // The token is resolved first because both the engine to search and the owner to compare with
    // come from it. Callers stop on nullptr without reporting again, since this function has
    // already written whatever line is due.
    Extension::Impl *owner = find_extension(p_library);
    if (owner == nullptr) {
        report_error(std::string(p_function) + ": unknown library token.");
        return nullptr;
    }
    const std::string class_name = name_text(p_class_name);
    ClassEntry *entry = owner->engine->find_entry(class_name);
    // A missing class after memory ran out is only a consequence of that failure, so it adds no
    // second error line. The test applies to a missing entry alone: a class that exists under
    // another owner is still reported below.
    if (entry == nullptr && follows_out_of_memory()) {
        return nullptr;  // the class itself could not be registered
    }
    // The class table is shared by the whole engine, so finding the name is not enough. The owner
    // comparison keeps one library from adding members to a class that another one registered.
    if (entry == nullptr || entry->owner != owner) {
        report_error(std::string("Cannot register ") + p_what + " of '" + class_name +
                     "': not an extension class of this library.");
        return nullptr;
    }
    return entry;
}

// Checks everything before it touches the engine, so a refused class leaves no trace. On success
// the name goes into extension_class_order and the entry into classes; the two must keep listing
// the same extension classes. Methods, properties and the other members follow in later calls,
// which find the entry through own_class.
void classdb_register_extension_class4(GDExtensionClassLibraryPtr p_library,
                                       GDExtensionConstStringNamePtr p_class_name,
                                       GDExtensionConstStringNamePtr p_parent_class_name,
                                       const GDExtensionClassCreationInfo4 *p_extension_funcs) {
    guarded("classdb_register_extension_class4", [&] {
        Extension::Impl *owner = find_extension(p_library);
        if (owner == nullptr) {
            report_error("classdb_register_extension_class4: unknown library token.");
            return;
        }
        Engine::Impl *engine = owner->engine;
        const std::string name = name_text(p_class_name);
        const std::string parent = name_text(p_parent_class_name);
        const std::string what = "Cannot register extension class '" + name + "': ";
        // An empty name can mean that the extension passed none, or that its text was lost when
        // memory ran out. follows_out_of_memory tells the two apart, and only the first gets an
        // error line of its own.
        if (name.empty()) {
            if (!follows_out_of_memory(name)) {
                report_error("Cannot register an extension class without a name.");
            }
            return;
        }
        if (p_extension_funcs == nullptr) {
            report_error(what + "no creation info.");
            return;
        }
        // Names are unique across the engine, not per library, and a second registration never
        // replaces the first. The existing entry and the members already added to it stay as they
        // are.
        if (engine->classes.count(name) != 0) {
            report_error(what + "a class of that name exists already.");
            return;
        }
        // Parents have to be registered before their children. A class that names itself as its
        // parent is refused here too, because its own name is not in the table yet.
        if (engine->classes.count(parent) == 0) {
            report_error(what + "its parent class '" + parent + "' does not exist.");
            return;
        }
        // free_instance_func is needed for each class, while create_instance_func may be missing
        // when the class is abstract or virtual. For example, is_abstract = 1 with a null
        // create_instance_func passes, but the same class with a null free_instance_func is
        // refused.
        if (p_extension_funcs->free_instance_func == nullptr ||
            (p_extension_funcs->create_instance_func == nullptr &&
             !p_extension_funcs->is_abstract && !p_extension_funcs->is_virtual)) {
            report_error(what + "create_instance_func and free_instance_func are mandatory.");
            return;
        }
        ClassEntry entry;
        entry.owner = owner;
        entry.info.name = name;
        entry.info.parent = parent;
        entry.info.is_extension = true;
        entry.info.is_virtual = p_extension_funcs->is_virtual != 0;
        entry.info.is_abstract = p_extension_funcs->is_abstract != 0;
        entry.info.is_exposed = p_extension_funcs->is_exposed != 0;
        entry.info.is_runtime = p_extension_funcs->is_runtime != 0;
        entry.info.icon_path = string_text(p_extension_funcs->icon_path);
        // The struct is copied by value, so the caller may drop its own after this call. The
        // function pointers and the userdata inside it are copied as plain pointers, and what they
        // point to must stay valid while the class is registered.
        entry.info.creation_info = *p_extension_funcs;
        entry.info.creation_info.icon_path = nullptr;  // not kept; see icon_path
        // The name is appended before the entry is inserted because taking it back with pop_back
        // cannot fail. If the append itself throws, nothing has changed yet; if the insertion
        // throws, the handler removes the name again and passes the exception on to guarded.
        engine->extension_class_order.push_back(name);
        try {
            engine->classes.emplace(name, std::move(entry));
        } catch (...) {
            engine->extension_class_order.pop_back();
            throw;
        }
    });
}

// Builds the whole MethodInfo in a local and appends it to the class as the last step, so a return
// or an exception on the way leaves the class without a half-filled method. The stored record is
// what Engine::call and Engine::ptrcall later work from.
void classdb_register_extension_class_method(GDExtensionClassLibraryPtr p_library,
                                             GDExtensionConstStringNamePtr p_class_name,
                                             const GDExtensionClassMethodInfo *p_method_info) {
    guarded("classdb_register_extension_class_method", [&] {
        ClassEntry *entry = own_class("classdb_register_extension_class_method", p_library,
                                      p_class_name, "a method");
        if (entry == nullptr) {
            return;
        }
        const std::string &class_name = entry->info.name;
        if (p_method_info == nullptr) {
            report_error("Cannot register a method of '" + class_name + "': no method info.");
            return;
        }
        MethodInfo method;
        method.name = name_text(p_method_info->name);
        const std::string what =
            "Cannot register method '" + class_name + "::" + method.name + "': ";
        if (method.name.empty()) {
            if (!follows_out_of_memory(method.name)) {
                report_error("Cannot register a method of '" + class_name + "' without a name.");
            }
            return;
        }
        if (entry->info.find_method(method.name) != nullptr) {
            report_error(what + "a method of that name exists already.");
            return;
        }
        // Only call_func is mandatory. A null ptrcall_func is accepted and stored, and
        // Engine::ptrcall then answers such a method with an invalid-method error and the note
        // that it has no pointer call.
        if (p_method_info->call_func == nullptr) {
            report_error(what + "no call_func.");
            return;
        }
        // A null array is fine with a count of zero, since the loop below then reads nothing. With
        // a positive count it would be dereferenced at index 0, so the pair is checked before any
        // element is read.
        if (p_method_info->argument_count > 0 && p_method_info->arguments_info == nullptr) {
            report_error(what + "argument_count is " +
                         std::to_string(p_method_info->argument_count) +
                         " but arguments_info is null.");
            return;
        }
        if (p_method_info->default_argument_count > 0 &&
            p_method_info->default_arguments == nullptr) {
            report_error(what + "default_argument_count is " +
                         std::to_string(p_method_info->default_argument_count) +
                         " but default_arguments is null.");
            return;
        }
        // Each default value belongs to one argument, so two defaults for two arguments pass and
        // three for two are refused.
        if (p_method_info->default_argument_count > p_method_info->argument_count) {
            report_error(what + "more default values than arguments.");
            return;
        }
        method.flags = p_method_info->method_flags;
        method.has_return = p_method_info->has_return_value != 0;
        // Without a return value return_info keeps its initial state and is not consulted: the
        // pointer call then hands the extension a null return pointer. With one, the type matters.
        // NIL stands for any Variant, which the extension writes straight into the result, and
        // other types get a slot of their own.
        if (method.has_return) {
            if (p_method_info->return_value_info == nullptr) {
                report_error(what + "has_return_value is set but return_value_info is null.");
                return;
            }
            const std::string problem =
                copy_property(*p_method_info->return_value_info, &method.return_info);
            if (!problem.empty()) {
                report_error(what + "return value: " + problem + ".");
                return;
            }
            method.return_metadata = p_method_info->return_value_metadata;
        }
        // The order of this list is the calling order. Engine::ptrcall compares the number of
        // given arguments with its length and takes the slot type for argument i from entry i.
        // Error lines count from one, so a bad type at i = 0 is reported as "argument 1".
        for (uint32_t i = 0; i < p_method_info->argument_count; ++i) {
            PropertyInfo argument;
            const std::string problem = copy_property(p_method_info->arguments_info[i], &argument);
            if (!problem.empty()) {
                report_error(what + "argument " + std::to_string(i + 1) + ": " + problem + ".");
                return;
            }
            method.arguments.push_back(std::move(argument));
            // The metadata array is optional. NONE is stored in its place, so argument_metadata
            // always has as many entries as arguments and one index fits both.
            method.argument_metadata.push_back(p_method_info->arguments_metadata != nullptr
                                                   ? p_method_info->arguments_metadata[i]
                                                   : GDEXTENSION_METHOD_ARGUMENT_METADATA_NONE);
        }
        // The defaults are kept as part of the method's description. Neither Engine::call nor
        // Engine::ptrcall fills them in for arguments the caller left out.
        for (uint32_t i = 0; i < p_method_info->default_argument_count; ++i) {
            method.default_arguments.push_back(to_value(p_method_info->default_arguments[i]));
        }
        // The userdata is not interpreted here; it goes back to the extension as the first
        // argument of both call_func and ptrcall_func. It therefore has to stay valid for as long
        // as the method can be called.
        method.method_userdata = p_method_info->method_userdata;
        method.call_func = p_method_info->call_func;
        method.ptrcall_func = p_method_info->ptrcall_func;
        entry->info.methods.push_back(std::move(method));
    });
}

// Records the virtual method's name only. The flags, return value and arguments that come with the
// info are not read.
void classdb_register_extension_class_virtual_method(
    GDExtensionClassLibraryPtr p_library, GDExtensionConstStringNamePtr p_class_name,
    const GDExtensionClassVirtualMethodInfo *p_method_info) {
    guarded("classdb_register_extension_class_virtual_method", [&] {
        ClassEntry *entry = own_class("classdb_register_extension_class_virtual_method", p_library,
                                      p_class_name, "a virtual method");
        if (entry != nullptr && p_method_info != nullptr) {
            entry->virtual_methods.push_back(name_text(p_method_info->name));
        }
    });
}

// Stores the constant with its value unchanged, in the order of registration. The enum it belongs
// to is just a name on the record, so constants of one enum are tied together by equal enum_name
// texts.
void classdb_register_extension_class_integer_constant(
    GDExtensionClassLibraryPtr p_library, GDExtensionConstStringNamePtr p_class_name,
    GDExtensionConstStringNamePtr p_enum_name, GDExtensionConstStringNamePtr p_constant_name,
    GDExtensionInt p_constant_value, GDExtensionBool p_is_bitfield) {
    guarded("classdb_register_extension_class_integer_constant", [&] {
        ClassEntry *entry = own_class("classdb_register_extension_class_integer_constant",
                                      p_library, p_class_name, "a constant");
        if (entry == nullptr) {
            return;
        }
        ClassEntry::Constant constant;
        constant.enum_name = name_text(p_enum_name);
        constant.name = name_text(p_constant_name);
        constant.value = p_constant_value;
        constant.is_bitfield = p_is_bitfield != 0;
        entry->constants.push_back(std::move(constant));
    });
}

// Shared body of the plain and the indexed property registration. It converts names and grows a
// vector, which can throw, so it has to be called inside guarded. p_function is the interface name
// that its error lines should show.
void register_property(const char *p_function, GDExtensionClassLibraryPtr p_library,
                       GDExtensionConstStringNamePtr p_class_name,
                       const GDExtensionPropertyInfo *p_info) {
    ClassEntry *entry = own_class(p_function, p_library, p_class_name, "a property");
    if (entry == nullptr) {
        return;
    }
    if (p_info == nullptr) {
        report_error(std::string(p_function) + ": no property info.");
        return;
    }
    // copy_property sets the name before it judges the type, which is why the error below can name
    // the property although the copy was rejected.
    PropertyInfo property;
    const std::string problem = copy_property(*p_info, &property);
    if (!problem.empty()) {
        report_error("Cannot register property '" + entry->info.name + "::" + property.name +
                     "': " + problem + ".");
        return;
    }
    entry->properties.push_back(std::move(property));
}

// The two unnamed parameters, the setter and the getter, are there to match the interface
// signature. They are not stored, so the record describes the property but not how to reach its
// value.
void classdb_register_extension_class_property(GDExtensionClassLibraryPtr p_library,
                                               GDExtensionConstStringNamePtr p_class_name,
                                               const GDExtensionPropertyInfo *p_info,
                                               GDExtensionConstStringNamePtr,
                                               GDExtensionConstStringNamePtr) {
    guarded("classdb_register_extension_class_property", [&] {
        register_property("classdb_register_extension_class_property", p_library, p_class_name,
                          p_info);
    });
}

// Leaves the same record as the plain registration: besides the setter and the getter, the index
// is dropped too, and nothing in the entry tells the property apart as an indexed one.
void classdb_register_extension_class_property_indexed(GDExtensionClassLibraryPtr p_library,
                                                       GDExtensionConstStringNamePtr p_class_name,
                                                       const GDExtensionPropertyInfo *p_info,
                                                       GDExtensionConstStringNamePtr,
                                                       GDExtensionConstStringNamePtr,
                                                       GDExtensionInt) {
    guarded("classdb_register_extension_class_property_indexed", [&] {
        register_property("classdb_register_extension_class_property_indexed", p_library,
                          p_class_name, p_info);
    });
}

// Groups and subgroups only arrange properties in the editor's inspector.
void classdb_register_extension_class_property_group(GDExtensionClassLibraryPtr p_library,
                                                     GDExtensionConstStringNamePtr p_class_name,
                                                     GDExtensionConstStringPtr,
                                                     GDExtensionConstStringPtr) {
    // The returned entry is ignored on purpose. The call is made for its checks, so that a group
    // for an unknown library or a foreign class is still reported although a valid one stores
    // nothing.
    guarded("classdb_register_extension_class_property_group", [&] {
        own_class("classdb_register_extension_class_property_group", p_library, p_class_name,
                  "a property group");
    });
}

void classdb_register_extension_class_property_subgroup(GDExtensionClassLibraryPtr p_library,
                                                        GDExtensionConstStringNamePtr p_class_name,
                                                        GDExtensionConstStringPtr,
                                                        GDExtensionConstStringPtr) {
    guarded("classdb_register_extension_class_property_subgroup", [&] {
        own_class("classdb_register_extension_class_property_subgroup", p_library, p_class_name,
                  "a property subgroup");
    });
}

// Keeps the signal's name. The argument list and its count are accepted for the signature but not
// read, so a signal with parameters is recorded just like one without.
void classdb_register_extension_class_signal(GDExtensionClassLibraryPtr p_library,
                                             GDExtensionConstStringNamePtr p_class_name,
                                             GDExtensionConstStringNamePtr p_signal_name,
                                             const GDExtensionPropertyInfo *, GDExtensionInt) {
    guarded("classdb_register_extension_class_signal", [&] {
        ClassEntry *entry = own_class("classdb_register_extension_class_signal", p_library,
                                      p_class_name, "a signal");
        if (entry != nullptr) {
            entry->signals.push_back(name_text(p_signal_name));
        }
    });
}

// Removes a class only when this library owns it and no registered class inherits from it, so a
// library has to unregister its classes children first.
void classdb_unregister_extension_class(GDExtensionClassLibraryPtr p_library,
                                        GDExtensionConstStringNamePtr p_class_name) {
    guarded("classdb_unregister_extension_class", [&] {
        Extension::Impl *owner = find_extension(p_library);
        if (owner == nullptr) {
            report_error("classdb_unregister_extension_class: unknown library token.");
            return;
        }
        Engine::Impl *engine = owner->engine;
        // Found without converting the name, so that a library's classes go at unload also
        // when memory is out.
        auto found = engine->classes.begin();
        // A linear scan that compares the StringName with each key in place. A lookup by key would
        // need the name as a std::string first, and that conversion may allocate.
        while (found != engine->classes.end() && !name_is(p_class_name, found->first)) {
            ++found;
        }
        if (found == engine->classes.end() && follows_out_of_memory()) {
            return;  // its registration was refused
        }
        // The end test must come first: found->second may not be read when the scan ran off the
        // table. Only this failure path converts the name to text, for the message.
        if (found == engine->classes.end() || found->second.owner != owner) {
            report_error("Cannot unregister class '" + name_text(p_class_name) +
                         "': not an extension class of this library.");
            return;
        }
        const std::string &name = found->first;  // valid until remove_class erases it last
        // Looks through the classes of the whole engine, so a child registered by another library
        // blocks the removal too. Checking direct parents is enough: with C deriving from B and B
        // from A, A is held by B and B by C, so no class can lose an ancestor further up.
        for (const auto &other : engine->classes) {
            if (other.second.info.parent == name) {
                report_error("Cannot unregister class '" + name + "': class '" + other.first +
                             "' inherits from it.");
                return;
            }
        }
        engine->remove_class(name);
    });
}

}  // namespace

// Maps an interface name, as the extension asks for it, to the function that implements it. A new
// class database function has to be entered in this table, or the lookup cannot hand it out.
GDExtensionInterfaceFunctionPtr lookup_classdb_functions(const char *p_name) {
    // Being static, the table is set up once and reused by later lookups. Each entry names the
    // interface's function type next to the function, so the string, the type and the function of
    // a line must be changed together.
    static const NamedFunction kFunctions[] = {
        {"classdb_register_extension_class4",
         as_interface<GDExtensionInterfaceClassdbRegisterExtensionClass4>(
             &classdb_register_extension_class4)},
        {"classdb_register_extension_class_method",
         as_interface<GDExtensionInterfaceClassdbRegisterExtensionClassMethod>(
             &classdb_register_extension_class_method)},
        {"classdb_register_extension_class_virtual_method",
         as_interface<GDExtensionInterfaceClassdbRegisterExtensionClassVirtualMethod>(
             &classdb_register_extension_class_virtual_method)},
        {"classdb_register_extension_class_integer_constant",
         as_interface<GDExtensionInterfaceClassdbRegisterExtensionClassIntegerConstant>(
             &classdb_register_extension_class_integer_constant)},
        {"classdb_register_extension_class_property",
         as_interface<GDExtensionInterfaceClassdbRegisterExtensionClassProperty>(
             &classdb_register_extension_class_property)},
        {"classdb_register_extension_class_property_indexed",
         as_interface<GDExtensionInterfaceClassdbRegisterExtensionClassPropertyIndexed>(
             &classdb_register_extension_class_property_indexed)},
        {"classdb_register_extension_class_property_group",
         as_interface<GDExtensionInterfaceClassdbRegisterExtensionClassPropertyGroup>(
             &classdb_register_extension_class_property_group)},
        {"classdb_register_extension_class_property_subgroup",
         as_interface<GDExtensionInterfaceClassdbRegisterExtensionClassPropertySubgroup>(
             &classdb_register_extension_class_property_subgroup)},
        {"classdb_register_extension_class_signal",
         as_interface<GDExtensionInterfaceClassdbRegisterExtensionClassSignal>(
             &classdb_register_extension_class_signal)},
        {"classdb_unregister_extension_class",
         as_interface<GDExtensionInterfaceClassdbUnregisterExtensionClass>(
             &classdb_unregister_extension_class)},
    };
    return find_named(kFunctions, p_name);
}

}  // namespace objects
}  // namespace engine
}  // namespace orvane
