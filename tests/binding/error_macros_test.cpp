// Errors and warnings reach the engine's print functions as godot-cpp's macros send them.
#include <godot_cpp/core/error_macros.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layer_engine.hpp"

namespace {

// Each test here must take the lines it provoked, because the inherited TearDown fails on any that
// remain.
class ErrorMacros : public orvane_binding_test::LayerTest {};

TEST_F(ErrorMacros, WarningsAndErrorsAreTheEnginesLines) {
    WARN_PRINT("a warning");
    WARN_PRINT_ED("a warning for the editor too");
    godot::_err_print_error(FUNCTION_STR, __FILE__, __LINE__, "an error");
    // The last argument picks the prefix: true gives "WARNING: ", while the shorter call above
    // leaves it at its default and gives "ERROR: ".
    godot::_err_print_error(FUNCTION_STR, __FILE__, __LINE__, "a second warning", false, true);
    EXPECT_EQ(
        orvane_binding_test::take_errors(),
        (std::vector<std::string>{"WARNING: a warning", "WARNING: a warning for the editor too",
                                  "ERROR: an error", "WARNING: a second warning"}));
}

}  // namespace
