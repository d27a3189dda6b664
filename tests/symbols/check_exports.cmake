# cmake -DNM=<nm> -DLIBRARY=<shared library> -DENTRY=<symbol> -P check_exports.cmake
#
# Fails unless the library's dynamic symbol table defines ENTRY as a function and defines no other
# symbol, apart from the markers the linker itself adds.
cmake_minimum_required(VERSION 3.25)  # this CMake's policies, IN_LIST among them

foreach(var NM LIBRARY ENTRY)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "${var} is not set")
    endif()
endforeach()

execute_process(COMMAND "${NM}" -D --defined-only "${LIBRARY}"
                OUTPUT_VARIABLE table ERROR_VARIABLE errors RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${NM} failed on ${LIBRARY}: ${errors}")
endif()

set(linker_markers _init _fini _edata _end __bss_start)
set(entry_found FALSE)
set(extra "")
string(REPLACE "\n" ";" lines "${table}")
foreach(line IN LISTS lines)
    if(line STREQUAL "")
        continue()
    endif()
    # "<address> <type> <name>[@<version>]"
    if(NOT line MATCHES "^[0-9a-fA-F]* *([A-Za-z]) ([^@ ]+)")
        message(FATAL_ERROR "Unexpected line from ${NM}: ${line}")
    endif()
    set(type "${CMAKE_MATCH_1}")
    set(name "${CMAKE_MATCH_2}")
    if(name STREQUAL ENTRY)
        if(NOT type STREQUAL "T")
            message(FATAL_ERROR "${ENTRY} is exported as '${type}', not as a function")
        endif()
        set(entry_found TRUE)
    elseif(NOT name IN_LIST linker_markers)
        list(APPEND extra "${name}")
    endif()
endforeach()

if(NOT entry_found)
    message(FATAL_ERROR "${LIBRARY} does not export ${ENTRY}")
endif()
if(extra)
    list(JOIN extra "\n  " extra_text)
    message(FATAL_ERROR "${LIBRARY} exports more than ${ENTRY}:\n  ${extra_text}")
endif()
message(STATUS "${LIBRARY}: exports only ${ENTRY}")
