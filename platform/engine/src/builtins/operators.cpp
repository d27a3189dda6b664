// Operator evaluators, one function per table row: the operands become Variants, the engine's
// evaluation (values::Variant::evaluate) gives the result, which is assigned to the result slot
// of the row's type. An operation the values do not support reports itself and leaves the
// result as it is.
#include "builtins/implementations.hpp"
#include "builtins/plain_types.hpp"
#include "host.hpp"
#include "values/variant.hpp"

#include <array>
#include <iterator>
#include <string>
#include <utility>

namespace orvane {
namespace engine {
namespace builtins {
namespace {

using values::Variant;

std::string describe(const OperatorRow &p_row) {
    const bool unary = p_row.op == GDEXTENSION_VARIANT_OP_NOT ||
                       p_row.op == GDEXTENSION_VARIANT_OP_NEGATE ||
                       p_row.op == GDEXTENSION_VARIANT_OP_POSITIVE ||
                       p_row.op == GDEXTENSION_VARIANT_OP_BIT_NEGATE;
    return std::string("Operator \"") + Variant::operator_name(p_row.op) + "\" on " +
           Variant::type_name_c(p_row.left) +
           (unary ? std::string()
                  : std::string(" and ") + (p_row.right == GDEXTENSION_VARIANT_TYPE_NIL
                                                ? "Variant"
                                                : Variant::type_name_c(p_row.right)));
}

void evaluate(const OperatorRow &p_row, GDExtensionConstTypePtr p_left,
              GDExtensionConstTypePtr p_right, GDExtensionTypePtr r_result) {
    const Variant left = variant_from_plain(p_row.left, p_left);
    const Variant right = variant_from_plain(p_row.right, p_right);
    Variant result;
    bool valid = false;
    Variant::evaluate(p_row.op, left, right, result, valid);
    if (!valid) {
        if (const values::String *message = result.get_string()) {
            report_error(message->utf8());  // a format error of String %
        } else {
            report_unsupported(describe(p_row).c_str());
        }
        return;
    }
    assign_plain(p_row.result, r_result, result);
}

template <std::size_t I>
void evaluate_row(GDExtensionConstTypePtr p_left, GDExtensionConstTypePtr p_right,
                  GDExtensionTypePtr r_result) noexcept {
    guarded("operator evaluator", [&] { evaluate(kOperators[I], p_left, p_right, r_result); });
}

template <std::size_t... I>
constexpr std::array<GDExtensionPtrOperatorEvaluator, sizeof...(I)> operator_functions(
    std::index_sequence<I...>) {
    return {{&evaluate_row<I>...}};
}

constexpr auto kOperatorFunctions =
    operator_functions(std::make_index_sequence<std::size(kOperators)>{});

}  // namespace

GDExtensionPtrOperatorEvaluator operator_function(const OperatorRow &p_row) {
    return kOperatorFunctions[row_index(kOperators, &p_row)];
}

}  // namespace builtins
}  // namespace engine
}  // namespace orvane
