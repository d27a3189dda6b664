// Constructors and destructors of the builtin types, one function per table row.
//
// Real: every default constructor (index 0), every copy constructor, every one-argument
// conversion (String from StringName and NodePath, StringName from String, Array from a packed
// array and back, ...: the engine's conversion of the argument to the type), the typed-Array and
// typed-Dictionary constructors, and every destructor. The Callable and Signal constructors from
// an object and a name are not supported (this host cannot call or emit them).
#include "builtins/implementations.hpp"
#include "builtins/plain_types.hpp"
#include "host.hpp"
#include "values/variant.hpp"

#include <array>
#include <cstring>
#include <iterator>
#include <new>
#include <string>
#include <utility>

namespace orvane {
namespace engine {
namespace builtins {
namespace {

using values::Array;
using values::Dictionary;
using values::StringName;
using values::Variant;

// The argument type names of a row, split.
int argument_count(const char *p_arguments) {
    if (*p_arguments == '\0') {
        return 0;
    }
    int count = 1;
    for (const char *c = p_arguments; *c != '\0'; ++c) {
        count += *c == ',' ? 1 : 0;
    }
    return count;
}

// The variant type of an engine type name ("int", "String", ...); NIL for "Variant".
GDExtensionVariantType type_of_name(const char *p_name, std::size_t p_length) {
    for (int code = 1; code < GDEXTENSION_VARIANT_TYPE_VARIANT_MAX; ++code) {
        const auto type = static_cast<GDExtensionVariantType>(code);
        const char *name = Variant::type_name_c(type);
        if (std::strlen(name) == p_length && std::strncmp(name, p_name, p_length) == 0) {
            return type;
        }
    }
    return GDEXTENSION_VARIANT_TYPE_NIL;
}

GDExtensionVariantType first_argument_type(const ConstructorRow &p_row) {
    const char *end = std::strchr(p_row.arguments, ',');
    return type_of_name(p_row.arguments, end == nullptr
                                             ? std::strlen(p_row.arguments)
                                             : static_cast<std::size_t>(end - p_row.arguments));
}

bool is_typed_container(const ConstructorRow &p_row) {
    return (p_row.type == GDEXTENSION_VARIANT_TYPE_ARRAY && argument_count(p_row.arguments) == 4) ||
           (p_row.type == GDEXTENSION_VARIANT_TYPE_DICTIONARY &&
            argument_count(p_row.arguments) == 7);
}

bool is_supported(const ConstructorRow &p_row) {
    const int count = argument_count(p_row.arguments);
    return count <= 1 || is_typed_container(p_row);
}

template <typename T>
const T &arg(const GDExtensionConstTypePtr *p_args, int p_index) {
    if (p_args == nullptr || p_args[p_index] == nullptr) {
        throw std::invalid_argument("argument " + std::to_string(p_index + 1) + " is missing");
    }
    return *static_cast<const T *>(p_args[p_index]);
}

GDExtensionVariantType type_arg(const GDExtensionConstTypePtr *p_args, int p_index) {
    const int64_t code = arg<int64_t>(p_args, p_index);
    if (code < 0 || code >= GDEXTENSION_VARIANT_TYPE_VARIANT_MAX) {
        throw std::invalid_argument("no variant type " + std::to_string(code));
    }
    return static_cast<GDExtensionVariantType>(code);
}

// Builds the value into r_base (uninitialised). Throws before anything is constructed.
void construct(const ConstructorRow &p_row, GDExtensionUninitializedTypePtr r_base,
               const GDExtensionConstTypePtr *p_args) {
    if (r_base == nullptr) {
        throw std::invalid_argument("no place for the value");
    }
    const int count = argument_count(p_row.arguments);
    if (count == 0) {
        if (!Variant::construct_type_default(p_row.type, r_base)) {
            throw std::bad_alloc();
        }
        return;
    }
    if (p_row.type == GDEXTENSION_VARIANT_TYPE_ARRAY && count == 4) {
        Array typed;
        if (!typed.set_typed(type_arg(p_args, 1), arg<StringName>(p_args, 2),
                             arg<Variant>(p_args, 3)) ||
            !typed.assign(arg<Array>(p_args, 0))) {
            throw std::invalid_argument("the typed array cannot be made");
        }
        new (r_base) Array(std::move(typed));
        return;
    }
    if (p_row.type == GDEXTENSION_VARIANT_TYPE_DICTIONARY && count == 7) {
        Dictionary typed;
        if (!typed.set_typed(type_arg(p_args, 1), arg<StringName>(p_args, 2),
                             arg<Variant>(p_args, 3), type_arg(p_args, 4),
                             arg<StringName>(p_args, 5), arg<Variant>(p_args, 6))) {
            throw std::invalid_argument("the typed dictionary cannot be made");
        }
        const Dictionary &from = arg<Dictionary>(p_args, 0);
        for (int64_t i = 0; i < from.size(); ++i) {
            if (!typed.set(from.key_at(i), from.value_at(i))) {
                throw std::invalid_argument("the typed dictionary cannot take the entries");
            }
        }
        new (r_base) Dictionary(std::move(typed));
        return;
    }
    const GDExtensionVariantType from = first_argument_type(p_row);
    if (p_args == nullptr || p_args[0] == nullptr) {
        throw std::invalid_argument("argument 1 is missing");
    }
    if (from == p_row.type) {
        if (!Variant::copy_type(p_row.type, r_base, p_args[0])) {
            throw std::bad_alloc();
        }
        return;
    }
    if (!variant_from_plain(from, p_args[0]).convert_to(p_row.type, r_base)) {
        throw std::bad_alloc();
    }
}

template <std::size_t I>
void construct_row(GDExtensionUninitializedTypePtr r_base,
                   const GDExtensionConstTypePtr *p_args) noexcept {
    const ConstructorRow &row = kConstructors[I];
    const bool made = guarded("variant constructor", [&] {
        construct(row, r_base, p_args);
        return true;
    });
    if (!made && r_base != nullptr) {
        // The value must exist for its destructor: the type's default stands in.
        Variant::construct_type_default(row.type, r_base);
    }
}

template <std::size_t I>
void destroy_row(GDExtensionTypePtr p_base) noexcept {
    if (p_base != nullptr) {
        Variant::destroy_type(kDestructors[I].type, p_base);
    }
}

template <std::size_t... I>
constexpr std::array<GDExtensionPtrConstructor, sizeof...(I)> constructor_functions(
    std::index_sequence<I...>) {
    return {{&construct_row<I>...}};
}
template <std::size_t... I>
constexpr std::array<GDExtensionPtrDestructor, sizeof...(I)> destructor_functions(
    std::index_sequence<I...>) {
    return {{&destroy_row<I>...}};
}

constexpr auto kConstructorFunctions =
    constructor_functions(std::make_index_sequence<std::size(kConstructors)>{});
constexpr auto kDestructorFunctions =
    destructor_functions(std::make_index_sequence<std::size(kDestructors)>{});

}  // namespace

GDExtensionPtrConstructor constructor_function(const ConstructorRow &p_row) {
    if (!is_supported(p_row)) {
        return nullptr;
    }
    return kConstructorFunctions[row_index(kConstructors, &p_row)];
}

GDExtensionPtrDestructor destructor_function(const DestructorRow &p_row) {
    return kDestructorFunctions[row_index(kDestructors, &p_row)];
}

}  // namespace builtins
}  // namespace engine
}  // namespace orvane
