# cmake -DGDEXTENSION=<addons/<plugin>/<plugin>.gdextension> -DPROJECT_DIR=<project folder>
#       -P check_godot_cpp_entries.cmake
#
# Fails unless each Linux x86_64 entry of a plug-in built against godot-cpp names a library that
# was built on godot-cpp's own target for it: the debug entry's holds godot-cpp's template_debug
# code, the release entry's does not. The mark is the text of godot-cpp's DEBUG_ENABLED check that
# an engine method it calls is bound ("Method bind was not found. ..."), which every plug-in links
# in through the engine classes it registers with; a template_release engine that loads
# template_debug code breaks its heap at exit.
cmake_minimum_required(VERSION 3.25)

foreach(var GDEXTENSION PROJECT_DIR)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "${var} is not set")
    endif()
endforeach()

set(mark "Method bind was not found")
foreach(tag debug release)
    file(STRINGS "${GDEXTENSION}" lines REGEX "^linux\\.${tag}\\.x86_64 *= *\"res://[^\"]+\"$")
    list(LENGTH lines count)
    if(NOT count EQUAL 1)
        message(FATAL_ERROR "${GDEXTENSION}: no one linux.${tag}.x86_64 entry with a res:// path")
    endif()
    string(REGEX REPLACE "^[^\"]*\"res://([^\"]+)\"$" "\\1" library "${lines}")
    set(library "${PROJECT_DIR}/${library}")
    if(NOT EXISTS "${library}")
        message(FATAL_ERROR "${GDEXTENSION}: the linux.${tag}.x86_64 library ${library} is missing")
    endif()
    file(STRINGS "${library}" marks REGEX "${mark}" LIMIT_COUNT 1)
    if(tag STREQUAL "debug" AND NOT marks)
        message(FATAL_ERROR "${library} (linux.debug.x86_64) holds no template_debug code of godot-cpp (no \"${mark}\")")
    elseif(tag STREQUAL "release" AND marks)
        message(FATAL_ERROR "${library} (linux.release.x86_64) holds template_debug code of godot-cpp (\"${mark}\")")
    endif()
    message(STATUS "linux.${tag}.x86_64: ${library}")
endforeach()
