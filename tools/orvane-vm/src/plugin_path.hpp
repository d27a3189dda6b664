// Where the tool finds the orvane_vm plug-in when no --plugin is given.
#pragma once

#include <string>

namespace orvane_cli {

// The .gdextension file of an installed tree (<prefix>/addons/orvane_vm/ beside <prefix>/bin/)
// when it exists, else, for the tool in the bin/ folder of the build tree it was built in, that
// build tree's one; else "".
std::string default_plugin_path(const char *argv0);

}  // namespace orvane_cli
