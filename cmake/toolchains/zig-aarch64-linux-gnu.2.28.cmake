# Linux arm64 (aarch64) with zig for glibc 2.28 (the C library of Godot's own Linux builds): the
# libraries need no newer glibc than that and no libstdc++ or libgcc_s (zig.cmake).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(ORVANE_ZIG_TARGET aarch64-linux-gnu.2.28)
# The newest glibc the libraries may need (tests/libraries checks them against it).
set(ORVANE_MAX_GLIBC 2.28)
include("${CMAKE_CURRENT_LIST_DIR}/zig.cmake")
# An arm64 host tool of a gcc build (ORVANE_CHECK_HOST_TOOL, tests/libraries) runs under qemu-user,
# with Debian's arm64 C library as its prefix.
find_program(ORVANE_QEMU_AARCH64 NAMES qemu-aarch64 qemu-aarch64-static)
if(ORVANE_QEMU_AARCH64)
    set(CMAKE_CROSSCOMPILING_EMULATOR "${ORVANE_QEMU_AARCH64};-L;/usr/aarch64-linux-gnu")
endif()
