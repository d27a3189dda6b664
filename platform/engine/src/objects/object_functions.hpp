// The object side's interface functions, by topic; lookup.cpp joins them into lookup_objects.
#pragma once

#include "../interface/groups.hpp"
#include "state.hpp"

#include <gdextension_interface.h>

#include <string>

namespace orvane {
namespace engine {
namespace objects {

using interface::as_interface;
using interface::find_named;
using interface::NamedFunction;

// Each returns the function of that name of its topic, or nullptr.
GDExtensionInterfaceFunctionPtr lookup_object_functions(const char *p_name);
GDExtensionInterfaceFunctionPtr lookup_classdb_functions(const char *p_name);
GDExtensionInterfaceFunctionPtr lookup_method_bind_functions(const char *p_name);
GDExtensionInterfaceFunctionPtr lookup_general_functions(const char *p_name);

// An object of class p_name: a plain engine Object/RefCounted, or an extension class through
// its create_instance_func. Reports and returns nullptr when that is not possible.
GDExtensionObjectPtr construct_class(Engine::Impl *p_engine, const std::string &p_name,
                                     bool p_notify_postinitialize);

}  // namespace objects
}  // namespace engine
}  // namespace orvane
