// The object side's group of interface functions, as get_proc_address asks for them.
#include "../host.hpp"
#include "../interface/groups.hpp"
#include "object_functions.hpp"

namespace orvane {
namespace engine {
namespace interface {

GDExtensionInterfaceFunctionPtr lookup_objects(const char *p_name) {
    for (auto lookup :
         {&objects::lookup_object_functions, &objects::lookup_classdb_functions,
          &objects::lookup_method_bind_functions, &objects::lookup_general_functions}) {
        if (GDExtensionInterfaceFunctionPtr function = lookup(p_name)) {
            return function;
        }
    }
    return nullptr;
}

}  // namespace interface
}  // namespace engine
}  // namespace orvane
