// One call of a builtin method through its pointer, as the binding makes it: p_base is the value
// itself (nullptr for a static method), p_args point at the arguments' plain values (int64_t for
// int, double for float, GDExtensionBool for bool, the engine value otherwise; Variants for a
// vararg method) and r_return at an already constructed value of the return type (an int64_t,
// double or GDExtensionBool slot for int, float and bool). A missing base, argument or return
// slot is an error reported by the guard, never a read through a null pointer.
#pragma once

#include "host.hpp"

#include <gdextension_interface.h>

#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>

namespace orvane {
namespace engine {
namespace builtins {

class MethodCall {
public:
    MethodCall(GDExtensionTypePtr p_base, const GDExtensionConstTypePtr *p_args,
               GDExtensionTypePtr r_return, int p_argument_count) noexcept
        : base_(p_base), args_(p_args), return_(r_return), count_(p_argument_count) {}

    template <typename T>
    T &self() const {
        if (base_ == nullptr) {
            throw std::invalid_argument("the method is called on no value");
        }
        return *static_cast<T *>(base_);
    }

    int argument_count() const noexcept { return count_; }

    // The plain value of argument p_index.
    template <typename T>
    const T &arg(int p_index) const {
        if (p_index >= count_ || args_ == nullptr || args_[p_index] == nullptr) {
            throw std::invalid_argument("argument " + std::to_string(p_index + 1) + " is missing");
        }
        return *static_cast<const T *>(args_[p_index]);
    }
    int64_t int_arg(int p_index) const { return arg<int64_t>(p_index); }
    double float_arg(int p_index) const { return arg<double>(p_index); }
    bool bool_arg(int p_index) const { return arg<GDExtensionBool>(p_index) != 0; }

    // Assigns the return value (engine values are assigned to the live value in the slot).
    template <typename T>
    void result(T &&p_value) const {
        using Plain = std::decay_t<T>;
        *static_cast<Plain *>(slot()) = std::forward<T>(p_value);
    }
    void int_result(int64_t p_value) const { *static_cast<int64_t *>(slot()) = p_value; }
    void float_result(double p_value) const { *static_cast<double *>(slot()) = p_value; }
    void bool_result(bool p_value) const {
        *static_cast<GDExtensionBool *>(slot()) = p_value ? 1 : 0;
    }

    MethodCall with_base(GDExtensionTypePtr p_base) const noexcept {
        return MethodCall(p_base, args_, return_, count_);
    }

private:
    void *slot() const {
        if (return_ == nullptr) {
            throw std::invalid_argument("no place for the return value");
        }
        return return_;
    }

    GDExtensionTypePtr base_;
    const GDExtensionConstTypePtr *args_;
    GDExtensionTypePtr return_;
    int count_;
};

// The builtin-method pointer of a body F: runs it under the guard.
template <void (*F)(const MethodCall &)>
void method_entry(GDExtensionTypePtr p_base, const GDExtensionConstTypePtr *p_args,
                  GDExtensionTypePtr r_return, int p_argument_count) noexcept {
    guarded("builtin method", [&] { F(MethodCall(p_base, p_args, r_return, p_argument_count)); });
}

}  // namespace builtins
}  // namespace engine
}  // namespace orvane
