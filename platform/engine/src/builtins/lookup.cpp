// The lookups of the builtin types' pointers: variant_get_ptr_builtin_method, _constructor,
// _destructor, _operator_evaluator and _utility_function. An entry is found by its name AND the
// engine's hash; an entry the engine has but this host does not implement gets its own stub,
// which reports "<entry> is not supported by this host" and leaves the result as it is; an
// unknown name or hash answers nullptr after an error line naming it.
#include "builtins/api_table.hpp"
#include "builtins/implementations.hpp"
#include "host.hpp"
#include "interface/groups.hpp"
#include "values/string_name.hpp"
#include "values/variant.hpp"

#include <array>
#include <cstring>
#include <iterator>
#include <string>
#include <utility>

namespace orvane {
namespace engine {
namespace builtins {
namespace {

using values::StringName;
using values::Variant;

// A null name becomes an empty text and goes through the search like any other, so the lookups
// need no null test of their own.
std::string name_text(GDExtensionConstStringNamePtr p_name) {
    return p_name == nullptr ? std::string() : static_cast<const StringName *>(p_name)->utf8();
}

// Used for error lines, so it must cope with codes that name no type: these are shown by number,
// such as "<type 99>".
std::string type_text(GDExtensionVariantType p_type) {
    const char *name = Variant::type_name_c(p_type);
    return *name != '\0' ? std::string(name) : "<type " + std::to_string(p_type) + ">";
}

std::string method_text(const BuiltinMethodRow &p_row) {
    return type_text(p_row.type) + "." + p_row.name;
}

// ---------------------------------------------------------------------------------------------
// Stubs, one per row.

template <std::size_t I>
void method_stub(GDExtensionTypePtr, const GDExtensionConstTypePtr *, GDExtensionTypePtr,
                 int) noexcept {
    // A function pointer of this kind carries no data about what it stands for, so the row's
    // position is compiled in as I. The text is built inside guarded because building it can
    // throw, and an exception leaving a noexcept function would end the process.
    guarded([] { report_unsupported(method_text(kBuiltinMethods[I]).c_str()); });
}

template <std::size_t I>
void constructor_stub(GDExtensionUninitializedTypePtr r_base,
                      const GDExtensionConstTypePtr *) noexcept {
    const ConstructorRow &row = kConstructors[I];
    guarded([&] {
        report_unsupported((type_text(row.type) + " constructor " + std::to_string(row.index) +
                            " (" + row.arguments + ")")
                               .c_str());
    });
    // Runs after the report and outside it. Unlike the other stubs, this one has to leave
    // something behind, because the caller takes the memory for a constructed value afterwards.
    if (r_base != nullptr) {
        // The value must exist for its destructor.
        Variant::construct_type_default(row.type, r_base);
    }
}

template <std::size_t I>
void utility_stub(GDExtensionTypePtr, const GDExtensionConstTypePtr *, int) noexcept {
    guarded([] { report_unsupported(kUtilityFunctions[I].name); });
}

// Expands to Maker<0>::value, Maker<1>::value and so on, so the stub at a position always belongs
// to the table row at the same position. The lookups rely on that when they index these arrays
// with row_index.
template <typename F, template <std::size_t> class Maker, std::size_t... I>
constexpr std::array<F, sizeof...(I)> stubs(std::index_sequence<I...>) {
    return {{Maker<I>::value...}};
}
// A function template cannot be passed as a template argument, so this class template and the two
// below wrap the stubs' addresses for Maker.
template <std::size_t I>
struct MethodStub {
    static constexpr GDExtensionPtrBuiltInMethod value = &method_stub<I>;
};
template <std::size_t I>
struct ConstructorStub {
    static constexpr GDExtensionPtrConstructor value = &constructor_stub<I>;
};
template <std::size_t I>
struct UtilityStub {
    static constexpr GDExtensionPtrUtilityFunction value = &utility_stub<I>;
};

// The length comes from the row table itself, so a row added there gets its stub without a change
// here. Destructors and operators have no such array; their lookups return what the implementation
// files answer.
constexpr auto kMethodStubs = stubs<GDExtensionPtrBuiltInMethod, MethodStub>(
    std::make_index_sequence<std::size(kBuiltinMethods)>{});
constexpr auto kConstructorStubs = stubs<GDExtensionPtrConstructor, ConstructorStub>(
    std::make_index_sequence<std::size(kConstructors)>{});
constexpr auto kUtilityStubs = stubs<GDExtensionPtrUtilityFunction, UtilityStub>(
    std::make_index_sequence<std::size(kUtilityFunctions)>{});

// ---------------------------------------------------------------------------------------------
// The lookups.

GDExtensionPtrBuiltInMethod implementation_of(const BuiltinMethodRow &p_row) {
    // A linear search by type and exact name, made on each lookup. The type has to match as well,
    // because names such as "size" occur for many types. The hash is not compared here: it was
    // already used to find the row.
    for (MethodImpls impls : {string_methods(), container_methods()}) {
        for (const MethodImpl &impl : impls) {
            if (impl.type == p_row.type && std::strcmp(impl.name, p_row.name) == 0) {
                return impl.function;
            }
        }
    }
    return nullptr;
}

// Answered for a lookup that failed because its name could not be made (memory ran out): callers
// built with godot-cpp call what they get without looking, so they get a function that leaves
// the result as it is rather than a null pointer. The engine is marked already.
void refused_builtin_method(GDExtensionTypePtr, const GDExtensionConstTypePtr *, GDExtensionTypePtr,
                            int) {}

// The same for utility functions, whose pointers have a different signature.
void refused_utility_function(GDExtensionTypePtr, const GDExtensionConstTypePtr *, int) {}

GDExtensionPtrBuiltInMethod get_ptr_builtin_method(GDExtensionVariantType p_type,
                                                   GDExtensionConstStringNamePtr p_method,
                                                   GDExtensionInt p_hash) {
    return guarded("variant_get_ptr_builtin_method", [&]() -> GDExtensionPtrBuiltInMethod {
        const std::string name = name_text(p_method);
        const BuiltinMethodRow *row = find_builtin_method(p_type, name, p_hash);
        if (row == nullptr) {
            // Asked before the error line is written, because a name lost to refused memory is
            // also not found, and reporting it as an unknown method would be misleading.
            if (follows_out_of_memory(name)) {
                return &refused_builtin_method;
            }
            report_error("No builtin method " + type_text(p_type) + "." + name + " with hash " +
                         std::to_string(p_hash) + " in this engine.");
            return nullptr;
        }
        const GDExtensionPtrBuiltInMethod function = implementation_of(*row);
        // The row exists in the engine's table at this point, so the caller never gets null from
        // here: either the implementation or the stub that names exactly this row.
        return function != nullptr ? function : kMethodStubs[row_index(kBuiltinMethods, row)];
    });
}

// Constructors are chosen by type and position, with no name and no hash, so the out-of-memory
// case of the named lookups does not arise.
GDExtensionPtrConstructor get_ptr_constructor(GDExtensionVariantType p_type, int32_t p_index) {
    return guarded("variant_get_ptr_constructor", [&]() -> GDExtensionPtrConstructor {
        const ConstructorRow *row = find_constructor(p_type, p_index);
        if (row == nullptr) {
            report_error("No constructor " + std::to_string(p_index) + " of " + type_text(p_type) +
                         " in this engine.");
            return nullptr;
        }
        const GDExtensionPtrConstructor function = constructor_function(*row);
        return function != nullptr ? function : kConstructorStubs[row_index(kConstructors, row)];
    });
}

GDExtensionPtrDestructor get_ptr_destructor(GDExtensionVariantType p_type) {
    return guarded("variant_get_ptr_destructor", [&]() -> GDExtensionPtrDestructor {
        // The answer is passed on as it is, with no stub in its place, unlike for methods and
        // constructors.
        if (const DestructorRow *row = find_destructor(p_type)) {
            return destructor_function(*row);
        }
        // The types without a destructor (bool, int, the math types ...) answer nullptr, as the
        // engine does; only a code that names no type is an error.
        if (p_type <= GDEXTENSION_VARIANT_TYPE_NIL ||
            p_type >= GDEXTENSION_VARIANT_TYPE_VARIANT_MAX) {
            // NIL is reported as well, since the test above includes it.
            report_error("No variant type " + std::to_string(p_type) + " in this engine.");
        }
        return nullptr;
    });
}

GDExtensionPtrOperatorEvaluator get_ptr_operator_evaluator(GDExtensionVariantOperator p_operator,
                                                           GDExtensionVariantType p_left,
                                                           GDExtensionVariantType p_right) {
    return guarded("variant_get_ptr_operator_evaluator", [&]() -> GDExtensionPtrOperatorEvaluator {
        const OperatorRow *row = find_operator(p_operator, p_left, p_right);
        if (row == nullptr) {
            // An operator code without a name is shown by its number. NIL on the right side is
            // printed as "Variant", while NIL on the left goes through type_text like any other
            // type.
            const char *op = Variant::operator_name(p_operator);
            report_error(
                std::string("No operator \"") +
                (*op != '\0' ? std::string(op) : std::to_string(p_operator)) + "\" for " +
                type_text(p_left) + " and " +
                (p_right == GDEXTENSION_VARIANT_TYPE_NIL ? "Variant" : type_text(p_right)) +
                " in this engine.");
            return nullptr;
        }
        return operator_function(*row);
    });
}

// Follows the same path as get_ptr_builtin_method, but the name and hash alone identify the row,
// as a utility function belongs to no type.
GDExtensionPtrUtilityFunction get_ptr_utility_function(GDExtensionConstStringNamePtr p_function,
                                                       GDExtensionInt p_hash) {
    return guarded("variant_get_ptr_utility_function", [&]() -> GDExtensionPtrUtilityFunction {
        const std::string name = name_text(p_function);
        const UtilityFunctionRow *row = find_utility_function(name, p_hash);
        if (row == nullptr) {
            if (follows_out_of_memory(name)) {
                return &refused_utility_function;
            }
            report_error("No utility function " + name + " with hash " + std::to_string(p_hash) +
                         " in this engine.");
            return nullptr;
        }
        const GDExtensionPtrUtilityFunction function = utility_function(*row);
        return function != nullptr ? function : kUtilityStubs[row_index(kUtilityFunctions, row)];
    });
}

}  // namespace
}  // namespace builtins

namespace interface {

// The single entry for interface names about builtins. It tries the five lookups of this file
// first, then member access, then the variant calls, and the first match wins. Null from the last
// one means that none of them knows the name.
GDExtensionInterfaceFunctionPtr lookup_builtins(const char *p_name) {
    using namespace builtins;
    if (p_name == nullptr) {
        return nullptr;
    }
    // The functions have different signatures, so as_interface brings them to the one pointer type
    // the table holds. The table is local, but only the function pointer leaves, which stays
    // valid.
    const NamedFunction entries[] = {
        {"variant_get_ptr_builtin_method",
         as_interface<GDExtensionInterfaceVariantGetPtrBuiltinMethod>(&get_ptr_builtin_method)},
        {"variant_get_ptr_constructor",
         as_interface<GDExtensionInterfaceVariantGetPtrConstructor>(&get_ptr_constructor)},
        {"variant_get_ptr_destructor",
         as_interface<GDExtensionInterfaceVariantGetPtrDestructor>(&get_ptr_destructor)},
        {"variant_get_ptr_operator_evaluator",
         as_interface<GDExtensionInterfaceVariantGetPtrOperatorEvaluator>(
             &get_ptr_operator_evaluator)},
        {"variant_get_ptr_utility_function",
         as_interface<GDExtensionInterfaceVariantGetPtrUtilityFunction>(&get_ptr_utility_function)},
    };
    if (GDExtensionInterfaceFunctionPtr function = find_named(entries, p_name)) {
        return function;
    }
    if (GDExtensionInterfaceFunctionPtr function = lookup_member_access(p_name)) {
        return function;
    }
    return lookup_variant_calls(p_name);
}

}  // namespace interface
}  // namespace engine
}  // namespace orvane
