// MethodBind: argument descriptions and the C entry points of both call paths.
#include <godot_cpp/core/method_bind.hpp>

#include <godot_cpp/core/border.hpp>
#include <orvane_plugin/exceptions.hpp>

#include <utility>

namespace godot {

PropertyInfo MethodBind::get_argument_info(int p_argument) const {
    PropertyInfo info = gen_argument_type_info(p_argument);
    if (p_argument >= 0 && static_cast<size_t>(p_argument) < argument_names.size()) {
        info.name = argument_names[static_cast<size_t>(p_argument)];
    } else {
        info.name = StringName();  // results and unnamed arguments carry no name
    }
    return info;
}

// Nothing may leave a bound method towards the engine: what it throws is reported (running out of
// memory as such) and the call ends with its neutral outcome.
void MethodBind::bind_call(void *p_method_userdata, GDExtensionClassInstancePtr p_instance,
                           const GDExtensionConstVariantPtr *p_args,
                           GDExtensionInt p_argument_count, GDExtensionVariantPtr r_return,
                           GDExtensionCallError *r_error) noexcept {
    const MethodBind *bind = static_cast<const MethodBind *>(p_method_userdata);
    GDExtensionCallError local_error = {GDEXTENSION_CALL_OK, 0, 0};
    GDExtensionCallError &error = r_error != nullptr ? *r_error : local_error;
    ORVANE_TRY {
        Variant result = bind->call(p_instance, p_args, p_argument_count, error);
        if (r_return != nullptr) {
            // A live Variant (NIL as the engine hands it over): the result takes its place.
            *static_cast<Variant *>(r_return) = std::move(result);
        }
    }
    ORVANE_CATCH(...) {
        internal::report_current_exception("call");
        error.error = GDEXTENSION_CALL_ERROR_INVALID_METHOD;
    }
}

void MethodBind::bind_ptrcall(void *p_method_userdata, GDExtensionClassInstancePtr p_instance,
                              const GDExtensionConstTypePtr *p_args,
                              GDExtensionTypePtr r_return) noexcept {
    const MethodBind *bind = static_cast<const MethodBind *>(p_method_userdata);
    internal::call_guarded("ptrcall", [&] { bind->ptrcall(p_instance, p_args, r_return); });
}

}  // namespace godot
