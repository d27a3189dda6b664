// The stand-in for an interface function this host does not implement: a function of exactly the
// interface typedef's type (an indirect call through the typedef reaches a callee of that very
// type) that reports "<name> is not supported by this host" and returns the neutral value of its
// result type (nothing, nullptr, 0, false, a value-initialised struct). It touches none of its
// arguments, so a destination stays as the caller left it.
#pragma once

#include "host.hpp"

#include <gdextension_interface.h>

namespace orvane {
namespace engine {
namespace interface {

// Name is a type with `static constexpr const char *name`, the interface function's name.
template <typename F, typename Name>
struct Unsupported;

template <typename R, typename... Args, typename Name>
struct Unsupported<R (*)(Args...), Name> {
    static R call(Args...) {
        report_unsupported(Name::name);
        if constexpr (!std::is_void_v<R>) {
            return R{};
        }
    }
};

// The stub as get_proc_address hands it out.
template <typename F, typename Name>
GDExtensionInterfaceFunctionPtr unsupported_function() {
    F function = &Unsupported<F, Name>::call;
    return reinterpret_cast<GDExtensionInterfaceFunctionPtr>(function);
}

}  // namespace interface
}  // namespace engine
}  // namespace orvane
