# cmake -D BUILD_DIR=... -D TOP=... -D PREFIX=... -D PART=layout|libraries ... -P install_test.cmake
#
# Installs the build tree into PREFIX, which lies inside a folder with a project.godot (TOP), as a
# vendored copy inside a Godot project does: res:// of the installed plug-ins is still PREFIX.
#   layout     the folder of each plug-in in PLUGINS (its .gdextension, LICENSE and the libraries
#              the .gdextension names); the debug library has debug information, the release one
#              none when STRIPPED is set (sanitizer builds keep it), and each exports only its
#              entry (EXPORTS_SCRIPT, with NM); the installed tool runs the worked example with the
#              installed plug-in, found beside it, and with each of its libraries (EXAMPLES_DIR,
#              GOLDEN).
#   libraries  what lets the libraries load on other Linux systems (READELF): no shared C++ runtime
#              needed when STATIC_RUNTIME is set, no symbol table in the release library when
#              STRIPPED is set. With neither (sanitizer builds) the test says it is skipped.
# PLATFORM, ARCH and SUFFIX are the build's target tags and library suffix (OrvanePlatform.cmake;
# linux, x86_64 and .so when not given): the .gdextension files name libraries for other targets
# too, which only their own builds make. EMULATOR, in a cross build, is the emulator that runs the
# installed tool and its options, separated by ',' (CMAKE_CROSSCOMPILING_EMULATOR).
cmake_minimum_required(VERSION 3.25)  # this CMake's policies, IN_LIST among them

foreach(var BUILD_DIR TOP PREFIX PART PLUGINS)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "${var} is not set")
    endif()
endforeach()
string(REPLACE "," ";" PLUGINS "${PLUGINS}")
string(REPLACE "," ";" EMULATOR "${EMULATOR}")
set(entries template_debug template_release)
if(NOT PLATFORM)
    set(PLATFORM linux)
endif()
if(NOT ARCH)
    set(ARCH x86_64)
endif()
if(NOT SUFFIX)
    set(SUFFIX .so)
endif()

if(PART STREQUAL "libraries" AND NOT STATIC_RUNTIME AND NOT STRIPPED)
    message("Skipped: this build links the C++ runtime into the plug-ins dynamically and keeps "
            "their symbols (a sanitizer build)")
    return()
endif()

file(REMOVE_RECURSE "${TOP}")
file(WRITE "${TOP}/project.godot" "config_version=5\n")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
    RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE error)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cmake --install failed (${result}): ${error}")
endif()

function(library_of plugin entry out)
    set(${out} "${PREFIX}/addons/${plugin}/bin/lib${plugin}.${PLATFORM}.${entry}.${ARCH}${SUFFIX}"
        PARENT_SCOPE)
endfunction()

# The section names of a library (readelf -S).
function(sections_of library out)
    execute_process(COMMAND "${READELF}" -S -W "${library}"
        RESULT_VARIABLE result OUTPUT_VARIABLE table ERROR_VARIABLE error)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${READELF} -S failed on ${library}: ${error}")
    endif()
    # "  [Nr] Name  Type ...": brackets would group list elements, so they go first.
    string(REGEX REPLACE "[][]" " " table "${table}")
    string(REGEX MATCHALL "\n +[0-9]+ +[^ \n]+" names "${table}")
    list(TRANSFORM names REPLACE "^\n +[0-9]+ +" "")
    list(REMOVE_ITEM names NULL)  # section 0 has no name
    set(${out} "${names}" PARENT_SCOPE)
endfunction()

if(PART STREQUAL "libraries")
    foreach(plugin IN LISTS PLUGINS)
        foreach(entry IN LISTS entries)
            library_of(${plugin} ${entry} library)
            if(STATIC_RUNTIME)
                execute_process(COMMAND "${READELF}" -d -W "${library}"
                    RESULT_VARIABLE result OUTPUT_VARIABLE dynamic ERROR_VARIABLE error)
                if(NOT result EQUAL 0)
                    message(FATAL_ERROR "${READELF} -d failed on ${library}: ${error}")
                endif()
                string(REGEX MATCHALL "\\(NEEDED\\)[^\n]*\\[[^]\n]*\\]" needed "${dynamic}")
                if(NOT needed)
                    message(FATAL_ERROR "${library} needs no library at all: readelf gave\n${dynamic}")
                endif()
                foreach(line IN LISTS needed)
                    if(line MATCHES "\\[(libstdc\\+\\+|libgcc_s)[^]]*\\]")
                        message(FATAL_ERROR "${library} needs the shared C++ runtime: ${line}")
                    endif()
                endforeach()
            endif()
            if(STRIPPED AND entry STREQUAL "template_release")
                sections_of("${library}" sections)
                if(".symtab" IN_LIST sections OR ".strtab" IN_LIST sections)
                    message(FATAL_ERROR "${library} is not stripped: ${sections}")
                endif()
            endif()
        endforeach()
    endforeach()
    file(REMOVE_RECURSE "${TOP}")
    return()
endif()

foreach(var NM EXPORTS_SCRIPT READELF EXAMPLES_DIR GOLDEN)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "${var} is not set")
    endif()
endforeach()

if(NOT EXISTS "${PREFIX}/bin/orvane-vm")
    message(FATAL_ERROR "the installed tree has no bin/orvane-vm")
endif()
foreach(plugin IN LISTS PLUGINS)
    foreach(file ${plugin}.gdextension LICENSE)
        if(NOT EXISTS "${PREFIX}/addons/${plugin}/${file}")
            message(FATAL_ERROR "the installed tree has no addons/${plugin}/${file}")
        endif()
    endforeach()
    file(READ "${PREFIX}/addons/${plugin}/LICENSE" license)
    if(NOT license MATCHES "^MIT License" OR NOT license MATCHES "Copyright \\(c\\) 2026 the Orvane developers")
        message(FATAL_ERROR "addons/${plugin}/LICENSE is not the project's MIT licence:\n${license}")
    endif()

    # Every entry names its target's library as godot-cpp names it, and every library that the
    # .gdextension file names for this build's target is installed, a debug one and a release one.
    file(STRINGS "${PREFIX}/addons/${plugin}/${plugin}.gdextension" lines REGEX "^[^#;]*=.*\"res://")
    set(named "")
    set(keys "")
    set(suffix_linux .so)
    set(suffix_windows .dll)
    set(suffix_macos .dylib)
    foreach(line IN LISTS lines)
        string(REGEX REPLACE "^[^\"]*\"res://([^\"]*)\".*$" "\\1" library "${line}")
        # macOS entries name no architecture: their library is universal (x86_64 and arm64).
        if(line MATCHES "^(macos)\\.(debug|release) *=")
            set(CMAKE_MATCH_3 universal)
        elseif(NOT line MATCHES "^(linux|windows)\\.(debug|release)\\.([a-z0-9_]+) *=")
            message(FATAL_ERROR "${plugin}.gdextension: an entry of no platform, build and architecture: ${line}")
        endif()
        set(expected "addons/${plugin}/bin/lib${plugin}.${CMAKE_MATCH_1}.template_${CMAKE_MATCH_2}.${CMAKE_MATCH_3}${suffix_${CMAKE_MATCH_1}}")
        if(NOT library STREQUAL expected)
            message(FATAL_ERROR "${plugin}.gdextension names res://${library}, not res://${expected}")
        endif()
        list(APPEND keys "${CMAKE_MATCH_1}.${CMAKE_MATCH_2}.${CMAKE_MATCH_3}")
        if(NOT line MATCHES "^${PLATFORM}\\.[a-z]+\\.${ARCH} ")
            continue()
        endif()
        if(NOT EXISTS "${PREFIX}/${library}")
            message(FATAL_ERROR "${plugin}.gdextension names res://${library}, which is not installed")
        endif()
        list(APPEND named "${PREFIX}/${library}")
    endforeach()
    # The targets that the plug-ins are built for, each with both entries.
    foreach(target windows.x86_64 linux.x86_64 linux.arm64 macos.universal ${PLATFORM}.${ARCH})
        string(REPLACE "." ";" target "${target}")
        list(GET target 0 platform)
        list(GET target 1 arch)
        foreach(build debug release)
            if(NOT "${platform}.${build}.${arch}" IN_LIST keys)
                message(FATAL_ERROR "${plugin}.gdextension has no ${platform}.${build}.${arch} entry")
            endif()
        endforeach()
    endforeach()
    foreach(entry IN LISTS entries)
        library_of(${plugin} ${entry} library)
        if(NOT library IN_LIST named)
            message(FATAL_ERROR "${plugin}.gdextension does not name ${library}")
        endif()
        # Built as its entry asks: debug information in the debug library only.
        sections_of("${library}" sections)
        if(entry STREQUAL "template_debug" AND NOT ".debug_info" IN_LIST sections)
            message(FATAL_ERROR "${library} has no debug information: ${sections}")
        elseif(entry STREQUAL "template_release" AND STRIPPED AND ".debug_info" IN_LIST sections)
            message(FATAL_ERROR "${library} has debug information: ${sections}")
        endif()
        execute_process(COMMAND "${CMAKE_COMMAND}" "-DNM=${NM}" "-DLIBRARY=${library}"
                                "-DENTRY=${plugin}_library_init" -P "${EXPORTS_SCRIPT}"
            RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE error)
        if(NOT result EQUAL 0)
            message(FATAL_ERROR "${output}${error}")
        endif()
    endforeach()
endforeach()

# The installed tool finds the installed plug-in beside it.
file(READ "${GOLDEN}" expected)
execute_process(
    COMMAND ${EMULATOR} "${PREFIX}/bin/orvane-vm" run "${EXAMPLES_DIR}/multiply.orv" --registers 0,6,3,0,1 --trace
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE error)
if(NOT result EQUAL 0 OR NOT output STREQUAL expected)
    message(FATAL_ERROR "installed orvane-vm: exit ${result}\n${output}\n${error}")
endif()

# Each installed library runs it too, loaded from its installed place through a .gdextension file
# beside the installed one that names only that library.
file(READ "${PREFIX}/addons/orvane_vm/orvane_vm.gdextension" config)
foreach(entry IN LISTS entries)
    set(library "res://addons/orvane_vm/bin/liborvane_vm.${PLATFORM}.${entry}.${ARCH}${SUFFIX}")
    string(REGEX REPLACE "\\[libraries\\].*$"
        "[libraries]\n\n${PLATFORM}.debug.${ARCH} = \"${library}\"\n${PLATFORM}.release.${ARCH} = \"${library}\"\n"
        only_entry "${config}")
    set(only_entry_file "${PREFIX}/addons/orvane_vm/orvane_vm_${entry}.gdextension")
    file(WRITE "${only_entry_file}" "${only_entry}")
    execute_process(
        COMMAND ${EMULATOR} "${PREFIX}/bin/orvane-vm" --plugin "${only_entry_file}"
                run "${EXAMPLES_DIR}/multiply.orv" --registers 0,6,3,0,1 --trace
        RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE error)
    if(NOT result EQUAL 0 OR NOT output STREQUAL expected)
        message(FATAL_ERROR "installed orvane-vm with ${library}: exit ${result}\n${output}\n${error}")
    endif()
    file(REMOVE "${only_entry_file}")
endforeach()

# That plug-in is the installed one: once its .gdextension asks for a newer engine, the tool
# refuses it and names it.
file(REAL_PATH "${PREFIX}/addons/orvane_vm/orvane_vm.gdextension" installed)
string(REGEX REPLACE "compatibility_minimum = \"[^\"]*\"" "compatibility_minimum = \"99.0\""
    config "${config}")
file(WRITE "${installed}" "${config}")
execute_process(
    COMMAND ${EMULATOR} "${PREFIX}/bin/orvane-vm" run "${EXAMPLES_DIR}/multiply.orv"
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE error)
string(FIND "${error}" "'${installed}'" named)
string(FIND "${error}" "99.0" version_named)
if(NOT result EQUAL 2 OR named EQUAL -1 OR version_named EQUAL -1)
    message(FATAL_ERROR "installed orvane-vm with a plug-in for Godot 99.0: exit ${result}\n"
                        "${output}\n${error}")
endif()

# Without an installed plug-in the installed tool finds none: it does not fall back on the build
# tree's.
file(REMOVE "${installed}")
execute_process(
    COMMAND ${EMULATOR} "${PREFIX}/bin/orvane-vm" run "${EXAMPLES_DIR}/multiply.orv"
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE error)
if(NOT result EQUAL 2 OR NOT error MATCHES "no orvane_vm plug-in found")
    message(FATAL_ERROR "installed orvane-vm without a plug-in: exit ${result}\n${output}\n${error}")
endif()
file(REMOVE_RECURSE "${TOP}")
