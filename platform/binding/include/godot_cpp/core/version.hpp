// Version of the engine interface this binding layer is made for.
#pragma once

#define GODOT_VERSION_MAJOR 4
#define GODOT_VERSION_MINOR 4
#define GODOT_VERSION_PATCH 1
#define GODOT_VERSION_STATUS "stable"
#define GODOT_VERSION_BUILD "official"
