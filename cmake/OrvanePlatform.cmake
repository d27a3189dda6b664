# The target's tags as Godot and godot-cpp name them, derived once from CMAKE_SYSTEM_NAME and
# CMAKE_SYSTEM_PROCESSOR (the toolchain file's, or the host's in a native build):
#
#   ORVANE_PLATFORM          linux, windows or macos (the platform feature tag of a .gdextension entry)
#   ORVANE_ARCH              x86_64 or arm64 (the architecture feature tag)
#   ORVANE_LIBRARY_SUFFIX    .so, .dll or .dylib
#   ORVANE_GDEXTENSION_FEATURES
#                            the feature tags that the target's engine offers besides debug or
#                            release: platform, architecture, bitness (linux;x86_64;64)
#
# A plug-in's library for entry <template_debug|template_release> is then named
# lib<name>.<ORVANE_PLATFORM>.<entry>.<ORVANE_ARCH><ORVANE_LIBRARY_SUFFIX>, as godot-cpp's build names
# it; orvane_library_file_name gives that name. The interface target orvane_platform_tags hands the
# tags to C++ code as the string definitions ORVANE_PLATFORM_TAG, ORVANE_ARCH_TAG and
# ORVANE_LIBRARY_SUFFIX.
include_guard(GLOBAL)

if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
    set(ORVANE_PLATFORM linux)
    set(ORVANE_LIBRARY_SUFFIX .so)
elseif(CMAKE_SYSTEM_NAME STREQUAL "Windows")
    set(ORVANE_PLATFORM windows)
    set(ORVANE_LIBRARY_SUFFIX .dll)
elseif(CMAKE_SYSTEM_NAME STREQUAL "Darwin")
    set(ORVANE_PLATFORM macos)
    set(ORVANE_LIBRARY_SUFFIX .dylib)
else()
    message(FATAL_ERROR "No Godot platform tag for the target system '${CMAKE_SYSTEM_NAME}' (Linux, Windows or Darwin)")
endif()

string(TOLOWER "${CMAKE_SYSTEM_PROCESSOR}" _orvane_processor)
if(_orvane_processor MATCHES "^(x86_64|amd64|x64)$")
    set(ORVANE_ARCH x86_64)
elseif(_orvane_processor MATCHES "^(aarch64|arm64)$")
    set(ORVANE_ARCH arm64)
else()
    message(FATAL_ERROR "No Godot architecture tag for the target processor '${CMAKE_SYSTEM_PROCESSOR}' (x86_64 or aarch64)")
endif()
if(NOT CMAKE_SIZEOF_VOID_P EQUAL 8)
    message(FATAL_ERROR "The plug-ins build for 64-bit targets only (a pointer is ${CMAKE_SIZEOF_VOID_P} bytes)")
endif()
set(ORVANE_GDEXTENSION_FEATURES ${ORVANE_PLATFORM} ${ORVANE_ARCH} 64)

# orvane_library_file_name(<name> <entry> <out>): the file name of plug-in <name>'s library for
# entry <entry> (template_debug or template_release) on this target.
function(orvane_library_file_name name entry out)
    set(${out} "lib${name}.${ORVANE_PLATFORM}.${entry}.${ORVANE_ARCH}${ORVANE_LIBRARY_SUFFIX}"
        PARENT_SCOPE)
endfunction()

if(NOT TARGET orvane_platform_tags)
    add_library(orvane_platform_tags INTERFACE)
    target_compile_definitions(orvane_platform_tags INTERFACE
        "ORVANE_PLATFORM_TAG=\"${ORVANE_PLATFORM}\"" "ORVANE_ARCH_TAG=\"${ORVANE_ARCH}\""
        "ORVANE_LIBRARY_SUFFIX=\"${ORVANE_LIBRARY_SUFFIX}\"")
endif()
