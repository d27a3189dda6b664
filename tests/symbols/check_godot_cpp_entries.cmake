# cmake -DGDEXTENSION=<addons/<plugin>/<plugin>.gdextension> -DPROJECT_DIR=<project folder>
#       [-DPLATFORM=<platform tag>] [-DARCH=<architecture tag>] -P check_godot_cpp_entries.cmake
#
# Fails unless each entry for the target (PLATFORM and ARCH, linux and x86_64 if not given) of a
# plug-in built against godot-cpp names a library that was built on godot-cpp's own target for it:
# the debug entry's holds godot-cpp's template_debug code, the release entry's does not. The mark
# is the text of godot-cpp's DEBUG_ENABLED check that an engine method it calls is bound ("Method
# bind was not found. ..."), which every plug-in links in through the engine classes it registers
# with; a template_release engine that loads template_debug code breaks its heap at exit.
cmake_minimum_required(VERSION 3.25)

foreach(var GDEXTENSION PROJECT_DIR)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "${var} is not set")
    endif()
endforeach()

if(NOT PLATFORM)
    set(PLATFORM linux)
endif()
if(NOT ARCH)
    set(ARCH x86_64)
endif()

set(mark "Method bind was not found")
foreach(tag debug release)
    set(key "${PLATFORM}.${tag}.${ARCH}")
    string(REPLACE "." "\\." key_pattern "${key}")
    file(STRINGS "${GDEXTENSION}" lines REGEX "^${key_pattern} *= *\"res://[^\"]+\"$")
    list(LENGTH lines count)
    if(NOT count EQUAL 1)
        message(FATAL_ERROR "${GDEXTENSION}: no one ${key} entry with a res:// path")
    endif()
    string(REGEX REPLACE "^[^\"]*\"res://([^\"]+)\"$" "\\1" library "${lines}")
    set(library "${PROJECT_DIR}/${library}")
    if(NOT EXISTS "${library}")
        message(FATAL_ERROR "${GDEXTENSION}: the ${key} library ${library} is missing")
    endif()
    file(STRINGS "${library}" marks REGEX "${mark}" LIMIT_COUNT 1)
    if(tag STREQUAL "debug" AND NOT marks)
        message(FATAL_ERROR "${library} (${PLATFORM}.debug.${ARCH}) holds no template_debug code of godot-cpp (no \"${mark}\")")
    elseif(tag STREQUAL "release" AND marks)
        message(FATAL_ERROR "${library} (${PLATFORM}.release.${ARCH}) holds template_debug code of godot-cpp (\"${mark}\")")
    endif()
    message(STATUS "${key}: ${library}")
endforeach()
