// Where the built plug-ins are: the .gdextension files that the engine stand-in loads.
#pragma once

#include <string>

namespace orvane_test {

// Laid out by the build beside the plug-in libraries (paths set by CMake).
inline const std::string VM_GDEXTENSION = ORVANE_TEST_VM_GDEXTENSION;
inline const std::string TERRAIN_GDEXTENSION = ORVANE_TEST_TERRAIN_GDEXTENSION;

}  // namespace orvane_test
