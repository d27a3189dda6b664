# The common part of the zig-* toolchain files: `zig cc` and `zig c++` (scripts/install-zig.sh
# installs them into build/zig-toolchain/) for the target ORVANE_ZIG_TARGET, which the including
# file sets with CMAKE_SYSTEM_NAME and CMAKE_SYSTEM_PROCESSOR. Zig brings the target's C library
# headers and stubs (for Linux a glibc of the version the target names, for macOS libSystem) and
# builds libc++, libc++abi and libunwind for the target and links them in statically.
#
# ORVANE_ZIG_TOOLCHAIN_DIR names another folder than build/zig-toolchain. Plug-ins only: the
# tests and tools link GoogleTest and other libraries of the build machine.
set(ORVANE_ZIG_TOOLCHAIN_DIR "${CMAKE_CURRENT_LIST_DIR}/../../build/zig-toolchain" CACHE PATH
    "The folder scripts/install-zig.sh installed zig into")
get_filename_component(_orvane_zig_bin "${ORVANE_ZIG_TOOLCHAIN_DIR}/bin" ABSOLUTE)
if(NOT EXISTS "${_orvane_zig_bin}/zig-c++")
    message(FATAL_ERROR "No zig in ${ORVANE_ZIG_TOOLCHAIN_DIR}: run scripts/install-zig.sh")
endif()
# The folder and target reach the compiler checks' own projects too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ORVANE_ZIG_TOOLCHAIN_DIR ORVANE_ZIG_TARGET)

set(CMAKE_C_COMPILER "${_orvane_zig_bin}/zig-cc")
set(CMAKE_CXX_COMPILER "${_orvane_zig_bin}/zig-c++")
set(CMAKE_AR "${_orvane_zig_bin}/zig-ar" CACHE FILEPATH "")
set(CMAKE_RANLIB "${_orvane_zig_bin}/zig-ranlib" CACHE FILEPATH "")
set(CMAKE_C_FLAGS_INIT "-target ${ORVANE_ZIG_TARGET}")
set(CMAKE_CXX_FLAGS_INIT "-target ${ORVANE_ZIG_TARGET}")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-target ${ORVANE_ZIG_TARGET}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-target ${ORVANE_ZIG_TARGET}")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-target ${ORVANE_ZIG_TARGET}")
# Nothing of the build machine's libraries or headers.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
if(CMAKE_SYSTEM_NAME STREQUAL "Darwin")
    # Zig's Mach-O linker refuses -exported_symbol and -exported_symbols_list (OrvanePlugin.cmake).
    set(ORVANE_PLUGIN_EXPORTS_BY_VISIBILITY ON)
    # A library's own name (LC_ID_DYLIB) is @rpath/<file>, not the build folder's path.
    set(CMAKE_BUILD_WITH_INSTALL_NAME_DIR ON)
    set(CMAKE_INSTALL_NAME_DIR "@rpath")
endif()
