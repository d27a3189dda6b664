// Where the tool finds the orvane_vm plug-in when no --plugin is given.
#pragma once

#include <string>

namespace orvane_cli {

// The .gdextension file of an installed tree (<prefix>/addons/orvane_vm/ beside <prefix>/bin/)
// when it exists, else the one in the build tree the tool was built in.
std::string default_plugin_path(const char *argv0);

}  // namespace orvane_cli
