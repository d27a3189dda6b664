/*
 * Runs inih's own ini_parse_string over a text, noting each handler call and then the result as
 * lines of one string.
 */
#include "parse_with.hpp"

#include <ini.h>

namespace orvane_inih_test {

namespace {

int record(void *p_user, const char *p_section, const char *p_name, const char *p_value) {
    std::string &calls = *static_cast<std::string *>(p_user);
    calls += std::string("[") + p_section + "] " + p_name + " = " + p_value + "\n";
    // The call is already noted when 0 goes back to inih as a failure.
    return std::string(p_name) != "refuse";  // a handler that refuses an entry
}

}  // namespace

std::string parse_with_package(const std::string &p_text) {
    std::string calls;
    const int result = ini_parse_string(p_text.c_str(), &record, &calls);
    return calls + "result " + std::to_string(result);
}

}  // namespace orvane_inih_test
