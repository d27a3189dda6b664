# Linux x86_64 with zig for glibc 2.28 (the C library of Godot's own Linux builds): the libraries
# need no newer glibc than that and no libstdc++ or libgcc_s (zig.cmake).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(ORVANE_ZIG_TARGET x86_64-linux-gnu.2.28)
# The newest glibc the libraries may need (tests/libraries checks them against it).
set(ORVANE_MAX_GLIBC 2.28)
include("${CMAKE_CURRENT_LIST_DIR}/zig.cmake")
