// The utility functions this host implements. The vararg ones receive Variants; their
// return slot (a Variant, or the String of str) is already constructed.
//
// print, print_rich (its BBCode tags dropped), prints, printt, printraw: one print line.
// printerr: one error-capture line of the text as it is (no "ERROR: "). push_error / push_warning:
// an error / warning line. print_verbose prints nothing (this host is never verbose). str: the
// joined text. typeof: the argument's type code.
#include "builtins/implementations.hpp"
#include "host.hpp"
#include "values/variant.hpp"

#include <cctype>
#include <cstring>
#include <stdexcept>
#include <string>

namespace orvane {
namespace engine {
namespace builtins {
namespace {

using values::String;
using values::Variant;

// The stringified arguments, joined by p_separator.
std::string joined(const GDExtensionConstTypePtr *p_args, int p_count, const char *p_separator) {
    std::string text;
    for (int i = 0; i < p_count; ++i) {
        if (p_args == nullptr || p_args[i] == nullptr) {
            throw std::invalid_argument("argument " + std::to_string(i + 1) + " is missing");
        }
        if (i > 0) {
            text += p_separator;
        }
        text += static_cast<const Variant *>(p_args[i])->stringify().utf8();
    }
    return text;
}

// The text without its BBCode tags ([b], [/color], [color=red] ...); [lb] and [rb] are brackets.
std::string without_tags(const std::string &p_text) {
    std::string plain;
    std::size_t i = 0;
    while (i < p_text.size()) {
        if (p_text[i] == '[') {
            const std::size_t close = p_text.find(']', i);
            if (close != std::string::npos) {
                const std::string tag = p_text.substr(i + 1, close - i - 1);
                const std::size_t name_start = !tag.empty() && tag[0] == '/' ? 1 : 0;
                std::size_t name_end = name_start;
                while (name_end < tag.size() &&
                       (std::isalpha(static_cast<unsigned char>(tag[name_end])) != 0 ||
                        tag[name_end] == '_')) {
                    ++name_end;
                }
                const bool is_tag =
                    name_end > name_start &&
                    (name_end == tag.size() || tag[name_end] == '=' || tag[name_end] == ' ');
                if (tag == "lb" || tag == "rb") {
                    plain += tag == "lb" ? '[' : ']';
                    i = close + 1;
                    continue;
                }
                if (is_tag) {
                    i = close + 1;
                    continue;
                }
            }
        }
        plain += p_text[i++];
    }
    return plain;
}

#define ORVANE_UTILITY(NAME)                                                             \
    void NAME##_body(GDExtensionTypePtr r_return, const GDExtensionConstTypePtr *p_args, \
                     int p_count);                                                       \
    void NAME(GDExtensionTypePtr r_return, const GDExtensionConstTypePtr *p_args,        \
              int p_count) noexcept {                                                    \
        guarded(#NAME, [&] { NAME##_body(r_return, p_args, p_count); });                 \
    }                                                                                    \
    void NAME##_body([[maybe_unused]] GDExtensionTypePtr r_return,                       \
                     [[maybe_unused]] const GDExtensionConstTypePtr *p_args,             \
                     [[maybe_unused]] int p_count)

ORVANE_UTILITY(print) {
    report_print(joined(p_args, p_count, ""));
}
ORVANE_UTILITY(print_rich) {
    report_print(without_tags(joined(p_args, p_count, "")));
}
ORVANE_UTILITY(prints) {
    report_print(joined(p_args, p_count, " "));
}
ORVANE_UTILITY(printt) {
    report_print(joined(p_args, p_count, "\t"));
}
ORVANE_UTILITY(printraw) {
    report_print(joined(p_args, p_count, ""));
}
ORVANE_UTILITY(print_verbose) {}
ORVANE_UTILITY(printerr) {
    report_error_text(joined(p_args, p_count, ""));
}
ORVANE_UTILITY(push_error) {
    report_error(joined(p_args, p_count, ""));
}
ORVANE_UTILITY(push_warning) {
    report_warning(joined(p_args, p_count, ""));
}
ORVANE_UTILITY(str) {
    const std::string text = joined(p_args, p_count, "");
    if (r_return == nullptr) {
        throw std::invalid_argument("no place for the result");
    }
    *static_cast<String *>(r_return) = String::from_utf8(text);
}
ORVANE_UTILITY(type_of) {
    if (p_args == nullptr || p_args[0] == nullptr || r_return == nullptr) {
        throw std::invalid_argument("typeof needs a value and a result");
    }
    *static_cast<int64_t *>(r_return) = static_cast<const Variant *>(p_args[0])->get_type();
}

#undef ORVANE_UTILITY

struct UtilityImpl {
    const char *name;
    GDExtensionPtrUtilityFunction function;
};

const UtilityImpl kUtilities[] = {
    {"print", &print},       {"print_rich", &print_rich}, {"prints", &prints},
    {"printt", &printt},     {"printraw", &printraw},     {"print_verbose", &print_verbose},
    {"printerr", &printerr}, {"push_error", &push_error}, {"push_warning", &push_warning},
    {"str", &str},           {"typeof", &type_of},
};

}  // namespace

GDExtensionPtrUtilityFunction utility_function(const UtilityFunctionRow &p_row) {
    for (const UtilityImpl &impl : kUtilities) {
        if (std::strcmp(impl.name, p_row.name) == 0) {
            return impl.function;
        }
    }
    return nullptr;
}

}  // namespace builtins
}  // namespace engine
}  // namespace orvane
