// MethodBind: one bound method, with the two call paths the engine uses (dynamic calls with Variant
// arguments, and typed pointer calls).
#pragma once

#include <gdextension_interface.h>
#include <godot_cpp/classes/global_constants.hpp>
#include <godot_cpp/classes/wrapped.hpp>
#include <godot_cpp/core/binder_common.hpp>
#include <godot_cpp/core/method_ptrcall.hpp>
#include <godot_cpp/core/property_info.hpp>
#include <godot_cpp/core/type_info.hpp>
#include <godot_cpp/variant/string_name.hpp>
#include <godot_cpp/variant/variant.hpp>
#include <orvane_plugin/exceptions.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

namespace godot {

// Turns a pointer to a C++ member function into an object that can be described to the engine and
// called with untyped arguments. create_method_bind deduces the class, result and parameters from
// the pointer and builds a MethodBindT, whose constructor stores the count, constness, result flag
// and class name in this base; the name, argument names, defaults and hint flags arrive through
// setters. A dynamic call is checked, completed with defaults and converted from Variants, while a
// pointer call goes straight to the conversion, with no check of count or types.
class MethodBind {
    StringName name;
    StringName instance_class;
    int argument_count = 0;
    uint32_t hint_flags = METHOD_FLAGS_DEFAULT;
    bool _static = false;
    bool _const = false;
    bool _returns = false;
    bool _vararg = false;
    std::vector<StringName> argument_names;
    // Belongs to the last parameters: with three parameters and two defaults, the first parameter
    // has none and must be passed.
    std::vector<Variant> default_arguments;

protected:
    void set_const(bool p_const) { _const = p_const; }
    void set_return(bool p_returns) { _returns = p_returns; }
    void set_argument_count(int p_count) { argument_count = p_count; }

    // Implementations treat an index outside the parameters as a request for the result, so they
    // must not use it to index a table before checking its range.
    virtual GDExtensionVariantType gen_argument_type(int p_arg) const = 0;
    virtual PropertyInfo gen_argument_type_info(int p_arg) const = 0;

public:
    virtual ~MethodBind() = default;

    StringName get_name() const { return name; }
    void set_name(const StringName &p_name) { name = p_name; }
    int get_argument_count() const { return argument_count; }
    bool is_const() const { return _const; }
    bool is_static() const { return _static; }
    bool is_vararg() const { return _vararg; }
    bool has_return() const { return _returns; }
    uint32_t get_hint_flags() const { return hint_flags; }
    void set_hint_flags(uint32_t p_hint_flags) { hint_flags = p_hint_flags; }
    void set_argument_names(const std::vector<StringName> &p_names) { argument_names = p_names; }
    std::vector<StringName> get_argument_names() const { return argument_names; }
    // call() keeps pointers into this vector while the method runs, so the defaults must not be
    // replaced during a call: the assignment could free or overwrite the Variants being read.
    void set_default_arguments(const std::vector<Variant> &p_defaults) {
        default_arguments = p_defaults;
    }
    int get_default_argument_count() const { return static_cast<int>(default_arguments.size()); }
    const std::vector<Variant> &get_default_arguments() const { return default_arguments; }
    StringName get_instance_class() const { return instance_class; }
    void set_instance_class(const StringName &p_class) { instance_class = p_class; }

    // The method flags sent to the engine.
    uint32_t get_method_flags() const {
        // The hint flags are combined with the const, static and vararg bits only here, so
        // set_hint_flags cannot clear a bit that comes from the method's own signature.
        return hint_flags | (_const ? static_cast<uint32_t>(GDEXTENSION_METHOD_FLAG_CONST) : 0u) |
               (_static ? static_cast<uint32_t>(GDEXTENSION_METHOD_FLAG_STATIC) : 0u) |
               (_vararg ? static_cast<uint32_t>(GDEXTENSION_METHOD_FLAG_VARARG) : 0u);
    }

    // -1 stands for the result.
    GDExtensionVariantType get_argument_type(int p_argument) const {
        return gen_argument_type(p_argument);
    }
    PropertyInfo get_argument_info(int p_argument) const;
    virtual GDExtensionClassMethodArgumentMetadata get_argument_metadata(int p_argument) const = 0;

    // A refused call is told apart from a method returning an empty Variant only by r_error, since
    // both return Variant().
    virtual Variant call(GDExtensionClassInstancePtr p_instance,
                         const GDExtensionConstVariantPtr *p_args, GDExtensionInt p_argument_count,
                         GDExtensionCallError &r_error) const = 0;
    virtual void ptrcall(GDExtensionClassInstancePtr p_instance,
                         const GDExtensionConstTypePtr *p_args,
                         GDExtensionTypePtr r_return) const = 0;

    // Static, so that it can be handed over as a plain function pointer. It is noexcept because no
    // C++ exception may unwind into the engine: one that escaped would end the process through
    // std::terminate.
    static void bind_call(void *p_method_userdata, GDExtensionClassInstancePtr p_instance,
                          const GDExtensionConstVariantPtr *p_args, GDExtensionInt p_argument_count,
                          GDExtensionVariantPtr r_return, GDExtensionCallError *r_error) noexcept;
    static void bind_ptrcall(void *p_method_userdata, GDExtensionClassInstancePtr p_instance,
                             const GDExtensionConstTypePtr *p_args,
                             GDExtensionTypePtr r_return) noexcept;
};

// A member function of T, const or not, with or without a result.
template <typename T, bool IsConst, typename R, typename... P>
class MethodBindT : public MethodBind {
    // Nothing writes an argument back to the caller after the call, so a parameter such as int &
    // is refused at compile time, while int and const String & pass. With no parameters the fold
    // over && is true.
    static_assert(((!std::is_lvalue_reference<P>::value ||
                    std::is_const<std::remove_reference_t<P>>::value) &&
                   ...),
                  "Bound methods take parameters by value or by const reference.");

    using Method = std::conditional_t<IsConst, R (T::*)(P...) const, R (T::*)(P...)>;
    static constexpr int ARGUMENT_COUNT = static_cast<int>(sizeof...(P));

    Method method;

    // One type per parameter, then a NIL that is never read and keeps the array from being empty
    // when there are no parameters. Types are decayed first, so const String & is looked up as
    // String. A method taking (int64_t, const String &) gives {INT, STRING, NIL}; the result type
    // is not in the table.
    static constexpr std::array<GDExtensionVariantType, sizeof...(P) + 1> argument_types() {
        return {{GetTypeInfo<std::decay_t<P>>::VARIANT_TYPE..., GDEXTENSION_VARIANT_TYPE_NIL}};
    }
    static constexpr std::array<GDExtensionClassMethodArgumentMetadata, sizeof...(P) + 1>
    argument_metadata() {
        return {
            {GetTypeInfo<std::decay_t<P>>::METADATA..., GDEXTENSION_METHOD_ARGUMENT_METADATA_NONE}};
    }

    // Is runs from 0 to the parameter count minus one and pairs each type in P with the pointer at
    // the same position. call() must already have checked the instance and filled those pointers,
    // because they are dereferenced here without a test. C++ leaves the order in which the
    // arguments are converted open, so no conversion may depend on another.
    template <size_t... Is>
    Variant call_with_variants(T *p_instance,
                               const std::array<const Variant *, sizeof...(P) + 1> &p_args,
                               std::index_sequence<Is...>) const {
        if constexpr (std::is_void<R>::value) {
            (p_instance->*method)(VariantCaster<P>::cast(*p_args[Is])...);
            return Variant();
        } else {
            // The decayed type makes a method returning const String & use the same conversion as
            // one returning String.
            return make_result_variant<std::decay_t<R>>(
                (p_instance->*method)(VariantCaster<P>::cast(*p_args[Is])...));
        }
    }

    // There is no argument count here and defaults are not consulted: the caller must supply one
    // pointer per parameter, each to a value of the type PtrToArg expects for it.
    template <size_t... Is>
    void call_with_ptrs(T *p_instance, const GDExtensionConstTypePtr *p_args,
                        GDExtensionTypePtr r_return, std::index_sequence<Is...>) const {
        if constexpr (std::is_void<R>::value) {
            (p_instance->*method)(PtrToArg<P>::convert(p_args[Is])...);
        } else {
            // The result slot is written only after the method has returned; for a void method
            // r_return is not touched at all.
            PtrToArg<std::decay_t<R>>::encode(
                (p_instance->*method)(PtrToArg<P>::convert(p_args[Is])...), r_return);
        }
    }

protected:
    GDExtensionVariantType gen_argument_type(int p_arg) const override {
        // With two parameters, 0 and 1 select an argument, while -1 and 2 both fall through to the
        // result. Testing for negative values first also keeps -1 from becoming a huge index in
        // the cast to size_t.
        if (p_arg >= 0 && p_arg < ARGUMENT_COUNT) {
            return argument_types()[static_cast<size_t>(p_arg)];
        }
        if constexpr (std::is_void<R>::value) {
            return GDEXTENSION_VARIANT_TYPE_NIL;
        } else {
            return GetTypeInfo<std::decay_t<R>>::VARIANT_TYPE;
        }
    }

    PropertyInfo gen_argument_type_info(int p_arg) const override {
        if (p_arg >= 0 && p_arg < ARGUMENT_COUNT) {
            // The closing empty PropertyInfo keeps the array legal when there are no parameters,
            // as C++ has no arrays of length zero. The whole array is built for each query, and
            // the chosen entry is returned by value.
            const PropertyInfo infos[] = {GetTypeInfo<std::decay_t<P>>::get_class_info()...,
                                          PropertyInfo()};
            return infos[p_arg];
        }
        if constexpr (std::is_void<R>::value) {
            return PropertyInfo();
        } else {
            return GetTypeInfo<std::decay_t<R>>::get_class_info();
        }
    }

public:
    // T is the class in the member pointer's type. For an inherited method, &Derived::method has
    // the type of a pointer into the base that declares it, so the deduced T, and with it the
    // instance class recorded here, is that base unless set_instance_class replaces it.
    explicit MethodBindT(Method p_method) : method(p_method) {
        set_argument_count(ARGUMENT_COUNT);
        set_const(IsConst);
        set_return(!std::is_void<R>::value);
        set_instance_class(T::get_class_static());
    }

    GDExtensionClassMethodArgumentMetadata get_argument_metadata(int p_arg) const override {
        if (p_arg >= 0 && p_arg < ARGUMENT_COUNT) {
            return argument_metadata()[static_cast<size_t>(p_arg)];
        }
        if constexpr (std::is_void<R>::value) {
            return GDEXTENSION_METHOD_ARGUMENT_METADATA_NONE;
        } else {
            return GetTypeInfo<std::decay_t<R>>::METADATA;
        }
    }

    // Checks the argument count and the type of every argument before anything runs: a refused
    // call reports its error and leaves the instance untouched.
    Variant call(GDExtensionClassInstancePtr p_instance, const GDExtensionConstVariantPtr *p_args,
                 GDExtensionInt p_argument_count, GDExtensionCallError &r_error) const override {
        // Set first, so that the paths below only have to record failures and a successful call
        // does not keep an error left in the caller's structure.
        r_error.error = GDEXTENSION_CALL_OK;
        if (p_instance == nullptr) {
            r_error.error = GDEXTENSION_CALL_ERROR_INSTANCE_IS_NULL;
            return Variant();
        }
        if (p_argument_count > ARGUMENT_COUNT) {
            r_error.error = GDEXTENSION_CALL_ERROR_TOO_MANY_ARGUMENTS;
            r_error.expected = ARGUMENT_COUNT;
            return Variant();
        }
        const std::vector<Variant> &defaults = get_default_arguments();
        const int64_t default_count = static_cast<int64_t>(defaults.size());
        const int64_t missing = ARGUMENT_COUNT - p_argument_count;
        // With three parameters and one default, passing one argument leaves two missing, more
        // than the default can cover, and the call is refused. A negative count is tested on its
        // own, so that it is refused however many defaults there are. The reported count is the
        // full number of parameters, not the smallest number accepted.
        if (p_argument_count < 0 || missing > default_count) {
            r_error.error = GDEXTENSION_CALL_ERROR_TOO_FEW_ARGUMENTS;
            r_error.expected = ARGUMENT_COUNT;
            return Variant();
        }
        // Holds borrowed pointers, to the caller's Variants and to the stored defaults, so no
        // Variant is copied to complete the list. The extra element stays null and is not read.
        std::array<const Variant *, sizeof...(P) + 1> args{};
        for (int64_t i = 0; i < ARGUMENT_COUNT; i++) {
            const size_t index = static_cast<size_t>(i);
            if (i < p_argument_count) {
                // The engine passes untyped pointers to its own Variants; the cast relies on this
                // Variant class having the same memory layout.
                args[index] = static_cast<const Variant *>(p_args[i]);
            } else {
                // Defaults are aligned with the end of the parameter list. With four parameters,
                // three defaults and two arguments passed, missing is 2: parameter 2 takes default
                // 2 - 2 + 3 - 2 = 1 and parameter 3 takes default 2. Default 0 belongs to
                // parameter 1, which was passed.
                args[index] =
                    &defaults[static_cast<size_t>(i - p_argument_count + default_count - missing)];
            }
        }
        constexpr std::array<GDExtensionVariantType, sizeof...(P) + 1> types = argument_types();
        for (int i = 0; i < ARGUMENT_COUNT; i++) {
            const GDExtensionVariantType expected = types[static_cast<size_t>(i)];
            if (expected == GDEXTENSION_VARIANT_TYPE_NIL) {
                continue;  // a Variant parameter takes anything
            }
            // Stored defaults go through this check as well, so a default of an unsuitable type
            // makes the call fail when it is needed, not when it is set.
            if (!Variant::can_convert_strict(args[static_cast<size_t>(i)]->get_type(),
                                             static_cast<Variant::Type>(expected))) {
                // Only the first unsuitable argument is reported. For this error, expected carries
                // a Variant type, whereas for the two count errors above it carries a number of
                // arguments.
                r_error.error = GDEXTENSION_CALL_ERROR_INVALID_ARGUMENT;
                r_error.argument = i;
                r_error.expected = static_cast<int32_t>(expected);
                return Variant();
            }
        }
        // An exception thrown by the method passes straight through to the caller of call();
        // unlike in ptrcall, there is no result slot to fill first.
        return call_with_variants(internal::instance_cast<T>(p_instance), args,
                                  std::index_sequence_for<P...>{});
    }

    void ptrcall(GDExtensionClassInstancePtr p_instance, const GDExtensionConstTypePtr *p_args,
                 GDExtensionTypePtr r_return) const override {
        if (p_instance == nullptr) {
            return;
        }
        ORVANE_TRY {
            call_with_ptrs(internal::instance_cast<T>(p_instance), p_args, r_return,
                           std::index_sequence_for<P...>{});
        }
        ORVANE_CATCH(...) {
            // A method that threw leaves the empty value of its result type in the result slot
            // (the engine cannot tell the call failed), never what happened to be there.
            if constexpr (!std::is_void<R>::value) {
                // Value initialisation gives 0 for numbers, false for bool and null for pointers.
                // This also means that the result type of a bound method must have a default
                // constructor, or the bind does not compile.
                PtrToArg<std::decay_t<R>>::encode(std::decay_t<R>(), r_return);
            }
            ORVANE_RETHROW;  // reported by bind_ptrcall
        }
    }
};

// The bind comes from plain new and belongs to the caller. It has to be released with delete, not
// memdelete, which would return the memory through Memory::free_static.
template <typename T, typename R, typename... P>
MethodBind *create_method_bind(R (T::*p_method)(P...)) {
    return new MethodBindT<T, false, R, P...>(p_method);
}

// Constness is part of a member pointer's type, so overload resolution picks this version for
// const methods and the bind reports itself as const without being told. If the method name is
// itself overloaded, the caller has to cast the pointer to the wanted signature.
template <typename T, typename R, typename... P>
MethodBind *create_method_bind(R (T::*p_method)(P...) const) {
    return new MethodBindT<T, true, R, P...>(p_method);
}

}  // namespace godot
