# macOS x86_64 with zig, for macOS 10.13 and later as Godot 4.4 (zig itself supports 11.0 and
# later): the libraries need libSystem only, libc++ is linked in (zig.cmake). They are built and
# read here, not run.
set(CMAKE_SYSTEM_NAME Darwin)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(ORVANE_ZIG_TARGET x86_64-macos.10.13)
include("${CMAKE_CURRENT_LIST_DIR}/zig.cmake")
