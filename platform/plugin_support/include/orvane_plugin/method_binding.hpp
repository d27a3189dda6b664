// The plug-ins' method registration: a dynamic call that does not bring exactly one argument per
// parameter is refused in every build of a plug-in, before the binding library's own call path
// sees it.
//
// The engine hands an extension method's call_func the caller's arguments as they are: its method
// bind of an extension method checks neither their count nor fills in registered default values
// (GDExtensionMethodBind::call, reached straight from Object::callp). godot-cpp's template_release
// build checks nothing either and takes the missing arguments from the method's list of default
// values, reading before the start of the list when it is empty. The bind made here answers a call
// with a wrong count with the engine's usual error (GDEXTENSION_CALL_ERROR_TOO_FEW_ARGUMENTS or
// TOO_MANY_ARGUMENTS, the parameter count as the expected one), so that the engine prints its own
// line, and hands every other call to the binding library's bind of the method, which converts the
// arguments and runs it. Pointer calls, which always bring one argument per parameter, go to that
// bind unchanged.
//
//     orvane_plugin::bind_method(godot::D_METHOD("set_registers", "size", "preloaded_values"),
//                                &OrvaneVirtualMachine::set_registers);
//
// Methods bound so take no default values: a call must bring every argument.
#pragma once

#include <gdextension_interface.h>
#include <godot_cpp/core/class_db.hpp>
#include <godot_cpp/core/memory.hpp>
#include <godot_cpp/core/method_bind.hpp>
#include <godot_cpp/variant/variant.hpp>
#include <orvane_plugin/exceptions.hpp>

#include <utility>

namespace orvane_plugin {

namespace detail {

#if defined(ORVANE_GODOT_CPP_BINDING)
// godot-cpp makes its method binds with memnew and deletes them with memdelete.
template <typename T, typename... Args>
T *new_method_bind(Args &&...p_args) {
    return memnew(T(std::forward<Args>(p_args)...));
}
inline void delete_method_bind(godot::MethodBind *p_bind) {
    godot::memdelete(p_bind);
}
#else
// The bundled binding layer makes them with new and deletes them with delete.
template <typename T, typename... Args>
T *new_method_bind(Args &&...p_args) {
    return new T(std::forward<Args>(p_args)...);
}
inline void delete_method_bind(godot::MethodBind *p_bind) {
    delete p_bind;
}
#endif

}  // namespace detail

// A member function's bind that checks the argument count of a dynamic call, then hands the call to
// the binding library's bind of the same function (which it owns). What the engine learns of the
// method (name, arguments, result, flags) is that bind's.
class CountedMethodBind : public godot::MethodBind {
public:
    explicit CountedMethodBind(godot::MethodBind *p_bound) : bound(p_bound) {
        set_instance_class(bound->get_instance_class());
        set_const(bound->is_const());
        set_return(bound->has_return());
#if defined(ORVANE_GODOT_CPP_BINDING)
        generate_argument_types(bound->get_argument_count());
#else
        set_argument_count(bound->get_argument_count());
#endif
    }
    ~CountedMethodBind() override {
        detail::delete_method_bind(bound);
    }
    CountedMethodBind(const CountedMethodBind &) = delete;
    CountedMethodBind &operator=(const CountedMethodBind &) = delete;

    GDExtensionClassMethodArgumentMetadata get_argument_metadata(int p_argument) const override {
        return bound->get_argument_metadata(p_argument);
    }

    godot::Variant call(GDExtensionClassInstancePtr p_instance,
                        const GDExtensionConstVariantPtr *p_args, GDExtensionInt p_argument_count,
                        GDExtensionCallError &r_error) const override {
        const GDExtensionInt count = get_argument_count();
        if (p_argument_count != count) {
            r_error.error = p_argument_count < count ? GDEXTENSION_CALL_ERROR_TOO_FEW_ARGUMENTS
                                                     : GDEXTENSION_CALL_ERROR_TOO_MANY_ARGUMENTS;
            r_error.argument = 0;
            r_error.expected = static_cast<int32_t>(count);
            return godot::Variant();
        }
        return bound->call(p_instance, p_args, p_argument_count, r_error);
    }

    void ptrcall(GDExtensionClassInstancePtr p_instance, const GDExtensionConstTypePtr *p_args,
                 GDExtensionTypePtr r_return) const override {
        bound->ptrcall(p_instance, p_args, r_return);
    }

protected:
    GDExtensionVariantType gen_argument_type(int p_argument) const override {
        return bound->get_argument_type(p_argument);
    }
    // The argument's name is added by get_argument_info from the names bound with this bind.
    godot::PropertyInfo gen_argument_type_info(int p_argument) const override {
        return bound->get_argument_info(p_argument);
    }

private:
    godot::MethodBind *bound;
};

// A member function to be bound through CountedMethodBind.
template <typename M>
struct CountedMethod {
    M method;
};

// The binding library's ClassDB::bind_method makes the bind of what it is handed with an
// unqualified create_method_bind, which finds this one for a CountedMethod.
template <typename M>
godot::MethodBind *create_method_bind(CountedMethod<M> p_method) {
    godot::MethodBind *bound = godot::create_method_bind(p_method.method);
    ORVANE_TRY {
        return detail::new_method_bind<CountedMethodBind>(bound);
    }
    ORVANE_CATCH(...) {
        detail::delete_method_bind(bound);
        ORVANE_RETHROW;
    }
    return nullptr;  // not reached: the guarded block returns
}

// Binds p_method of a registered class under p_definition's name and argument names, as
// godot::ClassDB::bind_method does, with the argument count of dynamic calls checked.
template <typename M>
godot::MethodBind *bind_method(const godot::MethodDefinition &p_definition, M p_method) {
    return godot::ClassDB::bind_method(p_definition, CountedMethod<M>{p_method});
}

}  // namespace orvane_plugin
