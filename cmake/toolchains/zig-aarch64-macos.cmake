# macOS arm64 (aarch64) with zig: the libraries need libSystem only, libc++ is linked in (zig.cmake). They are
# built and read here, not run.
set(CMAKE_SYSTEM_NAME Darwin)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(ORVANE_ZIG_TARGET aarch64-macos)
include("${CMAKE_CURRENT_LIST_DIR}/zig.cmake")
