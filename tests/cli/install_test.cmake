# Installs the build tree into PREFIX and checks the layout and the installed tool. PREFIX lies
# inside a folder with a project.godot (TOP), as a vendored copy inside a Godot project does: res://
# of the installed plug-ins is still PREFIX.
file(REMOVE_RECURSE "${TOP}")
file(WRITE "${TOP}/project.godot" "config_version=5\n")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
    RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE error)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cmake --install failed (${result}): ${error}")
endif()

foreach(path
        bin/orvane-vm
        addons/orvane_vm/orvane_vm.gdextension
        addons/orvane_terrain/orvane_terrain.gdextension)
    if(NOT EXISTS "${PREFIX}/${path}")
        message(FATAL_ERROR "the installed tree has no ${path}")
    endif()
endforeach()

# Every library that a .gdextension file names must be in the installed tree.
foreach(plugin orvane_vm orvane_terrain)
    file(STRINGS "${PREFIX}/addons/${plugin}/${plugin}.gdextension" entries REGEX "^[^#;]*=.*\"res://")
    if(NOT entries)
        message(FATAL_ERROR "${plugin}.gdextension names no library")
    endif()
    foreach(entry ${entries})
        string(REGEX REPLACE "^[^\"]*\"res://([^\"]*)\".*$" "\\1" library "${entry}")
        if(NOT EXISTS "${PREFIX}/${library}")
            message(FATAL_ERROR "${plugin}.gdextension names res://${library}, which is not installed")
        endif()
    endforeach()
endforeach()

# The installed tool finds the installed plug-in beside it.
execute_process(
    COMMAND "${PREFIX}/bin/orvane-vm" run "${EXAMPLES_DIR}/multiply.orv" --registers 0,6,3,0,1 --trace
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE error)
file(READ "${GOLDEN}" expected)
if(NOT result EQUAL 0 OR NOT output STREQUAL expected)
    message(FATAL_ERROR "installed orvane-vm: exit ${result}\n${output}\n${error}")
endif()

# That plug-in is the installed one: once its .gdextension asks for a newer engine, the tool
# refuses it and names it.
file(REAL_PATH "${PREFIX}/addons/orvane_vm/orvane_vm.gdextension" installed)
file(READ "${installed}" config)
string(REGEX REPLACE "compatibility_minimum = \"[^\"]*\"" "compatibility_minimum = \"99.0\""
    config "${config}")
file(WRITE "${installed}" "${config}")
execute_process(
    COMMAND "${PREFIX}/bin/orvane-vm" run "${EXAMPLES_DIR}/multiply.orv"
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
    COMMAND "${PREFIX}/bin/orvane-vm" run "${EXAMPLES_DIR}/multiply.orv"
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE error)
if(NOT result EQUAL 2 OR NOT error MATCHES "no orvane_vm plug-in found")
    message(FATAL_ERROR "installed orvane-vm without a plug-in: exit ${result}\n${output}\n${error}")
endif()
file(REMOVE_RECURSE "${TOP}")
