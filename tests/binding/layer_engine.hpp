// The engine the binding layer's tests run against: one orvane::engine::Engine per test
// executable, with the layer (linked into the executable itself) opened in-process through the
// engine's get_proc_address and its levels brought up, before the first test and taken down
// after the last.
#pragma once

#include <orvane_engine/engine.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvane_binding_test {

// The engine of this executable (valid while tests run).
orvane::engine::Engine &engine();

// Registers what the executable's in-process library registers at the scene level (its classes);
// call before the tests start, e.g. from a static initialiser.
void set_scene_initializer(void (*p_initializer)());

// The error lines the engine captured since the last call, which are then forgotten.
std::vector<std::string> take_errors();

// Base of the tests: every test must leave no error line behind (a missing engine function, a
// refused call), unless it took the lines it expected with take_errors().
class LayerTest : public ::testing::Test {
protected:
    void TearDown() override;
};

}  // namespace orvane_binding_test
