// Calls of bound methods for the load and thread tests, beside where the built plug-ins are and the
// value conversions.
#pragma once

#include <gdextension_interface.h>
#include <godot_cpp/variant/variant.hpp>
#include <orvane_engine/engine.hpp>
#include <orvane_test/conversions.hpp>
#include <orvane_test/plugins.hpp>

#include <string>
#include <vector>

namespace orvane_test {

// Calls the bound methods of one instance straight through their call functions, as the engine does
// for a script: no engine bookkeeping in between, so several threads may each drive an instance of
// their own. A refused call yields NIL.
class BoundMethods {
public:
    BoundMethods(const orvane::engine::ClassInfo &p_class,
                 const orvane::engine::Instance &p_instance)
        : class_(p_class), instance_(p_instance.instance_ptr()) {}

    godot::Variant call(const std::string &p_method,
                        const std::vector<godot::Variant> &p_args) const {
        const orvane::engine::MethodInfo *method = class_.find_method(p_method);
        if (method == nullptr || method->call_func == nullptr) {
            return godot::Variant();
        }
        std::vector<GDExtensionConstVariantPtr> arguments;
        for (const godot::Variant &argument : p_args) {
            arguments.push_back(&argument);
        }
        godot::Variant result;
        GDExtensionCallError error{GDEXTENSION_CALL_OK, 0, 0};
        method->call_func(method->method_userdata, instance_, arguments.data(),
                          static_cast<GDExtensionInt>(arguments.size()), &result, &error);
        return error.error == GDEXTENSION_CALL_OK ? result : godot::Variant();
    }

private:
    const orvane::engine::ClassInfo &class_;
    GDExtensionClassInstancePtr instance_;
};

}  // namespace orvane_test
