// Calls with Variants: variant_construct (no argument: the type's default; one: a copy or the
// engine's conversion; more: not supported, an INVALID_METHOD call error) and
// variant_call_static (the static builtin methods this host implements, called through their
// typed pointers with the arguments converted to their slots).
#include "builtins/api_table.hpp"
#include "builtins/implementations.hpp"
#include "builtins/plain_types.hpp"
#include "host.hpp"
#include "interface/groups.hpp"
#include "values/variant.hpp"

#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace orvane {
namespace engine {
namespace builtins {
namespace {

using interface::as_interface;
using interface::find_named;
using interface::NamedFunction;
using values::Variant;

// r_error may be nullptr, when the caller does not want the outcome. What p_expected holds depends
// on the error: a type code for INVALID_ARGUMENT, a count for too few or too many arguments.
void set_error(GDExtensionCallError *r_error, GDExtensionCallErrorType p_type, int32_t p_argument,
               int32_t p_expected) {
    if (r_error != nullptr) {
        r_error->error = p_type;
        r_error->argument = p_argument;
        r_error->expected = p_expected;
    }
}

// Builds a NIL Variant in r_base first and assigns over it later, so each return after that point
// leaves the caller a live Variant to destroy, also when the call is refused. The work runs inside
// guarded because an exception that left a noexcept function would end the program.
void construct(GDExtensionVariantType p_type, GDExtensionUninitializedVariantPtr r_base,
               const GDExtensionConstVariantPtr *p_args, int32_t p_argument_count,
               GDExtensionCallError *r_error) noexcept {
    if (r_base == nullptr) {
        return;
    }
    Variant *result = new (r_base) Variant();
    set_error(r_error, GDEXTENSION_CALL_OK, 0, 0);
    guarded("variant_construct", [&] {
        if (p_type < GDEXTENSION_VARIANT_TYPE_NIL ||
            p_type >= GDEXTENSION_VARIANT_TYPE_VARIANT_MAX) {
            set_error(r_error, GDEXTENSION_CALL_ERROR_INVALID_METHOD, 0, 0);
            return;
        }
        if (p_argument_count == 0) {
            *result = Variant::default_of(p_type);
            return;
        }
        if (p_argument_count == 1 && p_args != nullptr && p_args[0] != nullptr) {
            const Variant &from = *static_cast<const Variant *>(p_args[0]);
            if (from.get_type() == p_type) {
                *result = from;
                return;
            }
            if (Variant::can_convert(from.get_type(), p_type)) {
                *result = from.converted(p_type);
                return;
            }
            set_error(r_error, GDEXTENSION_CALL_ERROR_INVALID_ARGUMENT, 0, p_type);
            return;
        }
        // Reached with two or more arguments, with a negative count, and with a count of 1 whose
        // pointer is missing.
        report_unsupported((std::string(Variant::type_name_c(p_type)) + " constructor with " +
                            std::to_string(p_argument_count) + " arguments")
                               .c_str());
        set_error(r_error, GDEXTENSION_CALL_ERROR_INVALID_METHOD, 0, 0);
    });
}

// The type code for a name in the method tables. "Variant" maps to NIL, which here means any
// value, as in PlainValue; codes start at 1 so that NIL's own name is not matched. An unknown name
// throws.
GDExtensionVariantType type_of_name(const std::string &p_name) {
    if (p_name == "Variant") {
        return GDEXTENSION_VARIANT_TYPE_NIL;
    }
    for (int code = 1; code < GDEXTENSION_VARIANT_TYPE_VARIANT_MAX; ++code) {
        const auto type = static_cast<GDExtensionVariantType>(code);
        if (p_name == Variant::type_name_c(type)) {
            return type;
        }
    }
    throw std::invalid_argument("unknown type " + p_name);
}

// Splits at commas without trimming: "String,int" gives two names and an empty list gives none.
// call_static takes the size as the argument count, and a space after a comma would become part of
// the next name.
std::vector<std::string> split_names(const char *p_list) {
    std::vector<std::string> names;
    std::string current;
    for (const char *c = p_list; *c != '\0'; ++c) {
        if (*c == ',') {
            names.push_back(current);
            current.clear();
        } else {
            current += *c;
        }
    }
    // The last name has no comma after it and is added here; the check keeps an empty list from
    // counting as one argument.
    if (!current.empty()) {
        names.push_back(current);
    }
    return names;
}

// A plain value of a type in storage of its own (a Variant for NIL).
class PlainValue {
public:
    // Converts p_from straight into storage_. When this throws, the destructor does not run, so it
    // never destroys a value that was not built.
    PlainValue(GDExtensionVariantType p_type, const Variant &p_from) : type_(p_type) {
        if (type_ == GDEXTENSION_VARIANT_TYPE_NIL) {
            new (storage_) Variant(p_from);
        } else if (!p_from.convert_to(type_, storage_)) {
            throw std::bad_alloc();
        }
    }
    // A live default value, ready to be assigned over as a return slot.
    explicit PlainValue(GDExtensionVariantType p_type) : type_(p_type) {
        if (type_ == GDEXTENSION_VARIANT_TYPE_NIL) {
            new (storage_) Variant();
        } else if (!Variant::construct_type_default(type_, storage_)) {
            throw std::bad_alloc();
        }
    }
    PlainValue(const PlainValue &) = delete;
    PlainValue &operator=(const PlainValue &) = delete;
    ~PlainValue() {
        if (type_ == GDEXTENSION_VARIANT_TYPE_NIL) {
            std::launder(reinterpret_cast<Variant *>(storage_))->~Variant();
        } else {
            Variant::destroy_type(type_, storage_);
        }
    }
    void *ptr() noexcept { return storage_; }
    Variant variant() const { return variant_from_plain(type_, storage_); }

private:
    GDExtensionVariantType type_;
    // Must be large and aligned enough for each type in visit_plain_type; a bigger plain type
    // needs a bigger array.
    alignas(16) unsigned char storage_[128];
};

// Finds the static method's row, then its function, checks the arguments against the row's type
// list, converts them into PlainValues and calls through typed pointers. Refusals are told through
// r_error, with r_return left as the NIL built at the start.
void call_static(GDExtensionVariantType p_type, GDExtensionConstStringNamePtr p_method,
                 const GDExtensionConstVariantPtr *p_args, GDExtensionInt p_argument_count,
                 GDExtensionUninitializedVariantPtr r_return,
                 GDExtensionCallError *r_error) noexcept {
    if (r_return == nullptr) {
        return;
    }
    Variant *result = new (r_return) Variant();
    set_error(r_error, GDEXTENSION_CALL_OK, 0, 0);
    guarded("variant_call_static", [&] {
        const std::string name = p_method == nullptr
                                     ? std::string()
                                     : static_cast<const values::StringName *>(p_method)->utf8();
        const BuiltinMethodRow *row = nullptr;
        for (const BuiltinMethodRow &candidate : kBuiltinMethods) {
            if (candidate.type == p_type && candidate.is_static && name == candidate.name) {
                row = &candidate;
            }
        }
        GDExtensionPtrBuiltInMethod function = nullptr;
        if (row != nullptr) {
            // A row only describes a method; it can be called when a function of the same type and
            // name is in one of the two lists.
            for (MethodImpls impls : {string_methods(), container_methods()}) {
                for (const MethodImpl &impl : impls) {
                    if (impl.type == row->type && std::strcmp(impl.name, row->name) == 0) {
                        function = impl.function;
                    }
                }
            }
        }
        // row is set whenever function is, so the right side never reads a null row.
        if (function == nullptr || row->is_vararg) {
            report_error("variant_call_static: no static method " +
                         std::string(Variant::type_name_c(p_type)) + "." + name + " in this host.");
            set_error(r_error, GDEXTENSION_CALL_ERROR_INVALID_METHOD, 0, 0);
            return;
        }
        const std::vector<std::string> types = split_names(row->arguments);
        // The count must match exactly, as no defaults are filled in: two arguments for three
        // types give TOO_FEW_ARGUMENTS with expected 3.
        if (p_argument_count != static_cast<GDExtensionInt>(types.size())) {
            set_error(r_error,
                      p_argument_count < static_cast<GDExtensionInt>(types.size())
                          ? GDEXTENSION_CALL_ERROR_TOO_FEW_ARGUMENTS
                          : GDEXTENSION_CALL_ERROR_TOO_MANY_ARGUMENTS,
                      0, static_cast<int32_t>(types.size()));
            return;
        }
        // Each PlainValue has its own allocation, so the addresses in pointers stay good while the
        // vector grows; PlainValue can be neither copied nor moved.
        std::vector<std::unique_ptr<PlainValue>> arguments;
        std::vector<GDExtensionConstTypePtr> pointers;
        for (std::size_t i = 0; i < types.size(); ++i) {
            const GDExtensionVariantType type = type_of_name(types[i]);
            const Variant &given = *static_cast<const Variant *>(p_args[i]);
            // A NIL slot takes any value, an equal type passes, and the rest need a strict
            // conversion, where construct asks can_convert.
            if (type != GDEXTENSION_VARIANT_TYPE_NIL && given.get_type() != type &&
                !Variant::can_convert_strict(given.get_type(), type)) {
                set_error(r_error, GDEXTENSION_CALL_ERROR_INVALID_ARGUMENT, static_cast<int32_t>(i),
                          type);
                return;
            }
            arguments.push_back(std::make_unique<PlainValue>(type, given));
            pointers.push_back(arguments.back()->ptr());
        }
        const std::string return_name = row->return_type;
        // No return type means no return slot, and *result stays NIL.
        if (return_name.empty()) {
            function(nullptr, pointers.data(), nullptr, static_cast<int>(pointers.size()));
            return;
        }
        PlainValue returned(type_of_name(return_name));
        function(nullptr, pointers.data(), returned.ptr(), static_cast<int>(pointers.size()));
        *result = returned.variant();
    });
}

}  // namespace

GDExtensionInterfaceFunctionPtr lookup_variant_calls(const char *p_name) {
    const NamedFunction entries[] = {
        {"variant_construct", as_interface<GDExtensionInterfaceVariantConstruct>(&construct)},
        {"variant_call_static", as_interface<GDExtensionInterfaceVariantCallStatic>(&call_static)},
    };
    return find_named(entries, p_name);
}

}  // namespace builtins
}  // namespace engine
}  // namespace orvane
