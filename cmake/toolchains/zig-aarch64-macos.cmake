# macOS arm64 (aarch64) with zig, for macOS 11.0 and later as Godot 4.4: the libraries need
# libSystem only, libc++ is linked in (zig.cmake). They are built and read here, not run.
set(CMAKE_SYSTEM_NAME Darwin)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(ORVANE_ZIG_TARGET aarch64-macos.11.0)
include("${CMAKE_CURRENT_LIST_DIR}/zig.cmake")
