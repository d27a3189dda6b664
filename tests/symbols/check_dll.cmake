# cmake -DOBJDUMP=<objdump that reads PE files> -DLIBRARY=<DLL> -DENTRY=<symbol>
#       -P check_dll.cmake
#
# Fails unless the DLL's export table names ENTRY and nothing else, and every DLL it imports is
# one that each Windows system has: none of the mingw-w64 runtime's (libstdc++-6, libgcc_s_seh-1,
# libwinpthread-1), which a plug-in links in statically instead. Runs on the build host
# (x86_64-w64-mingw32-objdump -p).
cmake_minimum_required(VERSION 3.25)  # this CMake's policies, IN_LIST among them

foreach(var OBJDUMP LIBRARY ENTRY)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "${var} is not set")
    endif()
endforeach()

# The system DLLs a plug-in may import (lower case): the kernel's and the C runtime's.
set(system_dlls kernel32.dll msvcrt.dll ntdll.dll advapi32.dll user32.dll bcrypt.dll ws2_32.dll)

execute_process(COMMAND "${OBJDUMP}" -p "${LIBRARY}"
                OUTPUT_VARIABLE headers ERROR_VARIABLE errors RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${OBJDUMP} -p failed on ${LIBRARY}: ${errors}")
endif()
if(NOT headers MATCHES "\nMagic[\t ]+020b")
    message(FATAL_ERROR "${LIBRARY} is not a 64-bit PE file (no PE32+ optional header)")
endif()

# "[Ordinal/Name Pointer] Table" lists one "\t[   <n>] <name>" line per exported name.
set(exports "")
string(FIND "${headers}" "[Ordinal/Name Pointer] Table" start)
if(NOT start EQUAL -1)
    string(SUBSTRING "${headers}" ${start} -1 table)
    string(REGEX MATCH "^[^\n]*\n(\t\\[ *[0-9]+\\] [^\n]*\n)*" table "${table}")
    string(REGEX MATCHALL "\t\\[ *[0-9]+\\] [^\n]+" lines "${table}")
    foreach(line IN LISTS lines)
        string(REGEX REPLACE "^\t\\[ *[0-9]+\\] " "" name "${line}")
        list(APPEND exports "${name}")
    endforeach()
endif()
if(NOT ENTRY IN_LIST exports)
    message(FATAL_ERROR "${LIBRARY} does not export ${ENTRY}")
endif()
list(REMOVE_ITEM exports "${ENTRY}")
if(exports)
    list(JOIN exports "\n  " extra_text)
    message(FATAL_ERROR "${LIBRARY} exports more than ${ENTRY}:\n  ${extra_text}")
endif()

string(REGEX MATCHALL "\tDLL Name: [^\n]+" lines "${headers}")
set(imports "")
set(foreign "")
foreach(line IN LISTS lines)
    string(REGEX REPLACE "^\tDLL Name: " "" dll "${line}")
    list(APPEND imports "${dll}")
    string(TOLOWER "${dll}" lower)
    if(NOT lower IN_LIST system_dlls)
        list(APPEND foreign "${dll}")
    endif()
endforeach()
if(NOT imports)
    message(FATAL_ERROR "${LIBRARY} imports no DLL at all: ${OBJDUMP} gave\n${headers}")
endif()
if(foreign)
    list(JOIN foreign ", " foreign_text)
    message(FATAL_ERROR "${LIBRARY} imports DLLs that are not the system's: ${foreign_text}")
endif()
list(JOIN imports ", " imports_text)
message(STATUS "${LIBRARY}: exports only ${ENTRY}, imports ${imports_text}")
