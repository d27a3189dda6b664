# macOS x86_64 with zig: the libraries need libSystem only, libc++ is linked in (zig.cmake). They are
# built and read here, not run.
set(CMAKE_SYSTEM_NAME Darwin)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(ORVANE_ZIG_TARGET x86_64-macos)
include("${CMAKE_CURRENT_LIST_DIR}/zig.cmake")
