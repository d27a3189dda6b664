# cmake -DREADELF=<readelf> -DLIBRARY=<shared library> -DMAX_GLIBC=<version> -P check_glibc_versions.cmake
#
# Fails unless the library loads with glibc MAX_GLIBC (2.28, for example) and the system's C
# library alone: every symbol version it needs (the version needs section and each dynamic
# symbol's version, as readelf -V and --dyn-syms print them) is a GLIBC_<n.n[.n]> of at most
# MAX_GLIBC, any other GLIBC_ version (GLIBC_PRIVATE, GLIBC_ABI_DT_RELR) fails as well, and no
# library it needs is a C++ runtime's (libstdc++, libgcc_s, libc++, libc++abi, libunwind).
cmake_minimum_required(VERSION 3.25)

foreach(var READELF LIBRARY MAX_GLIBC)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "${var} is not set")
    endif()
endforeach()

execute_process(COMMAND "${READELF}" --dyn-syms -V -d -W "${LIBRARY}"
                OUTPUT_VARIABLE table ERROR_VARIABLE errors RESULT_VARIABLE result)
if(NOT result EQUAL 0 OR errors)
    message(FATAL_ERROR "${READELF} failed on ${LIBRARY}: ${errors}")
endif()
if(NOT table MATCHES "Version needs section")
    message(FATAL_ERROR "${LIBRARY} has no version needs section: ${READELF} printed no versions")
endif()

string(REGEX MATCHALL "\\(NEEDED\\)[^\n]*\\[[^]\n]*\\]" needed "${table}")
set(runtimes "")
foreach(entry IN LISTS needed)
    string(REGEX REPLACE ".*\\[(.*)\\]" "\\1" file "${entry}")
    if(file MATCHES "^lib(stdc\\+\\+|gcc_s|c\\+\\+|c\\+\\+abi|unwind)\\.")
        list(APPEND runtimes "${file}")
    endif()
endforeach()
if(runtimes)
    message(FATAL_ERROR "${LIBRARY} needs a C++ runtime's library: ${runtimes}")
endif()

string(REGEX MATCHALL "GLIBC_[A-Za-z0-9_.]+" versions "${table}")
list(REMOVE_DUPLICATES versions)
set(too_new "")
set(newest 0)
foreach(version IN LISTS versions)
    string(REGEX REPLACE "^GLIBC_" "" number "${version}")
    if(NOT number MATCHES "^[0-9]+(\\.[0-9]+)+$" OR number VERSION_GREATER MAX_GLIBC)
        list(APPEND too_new "${version}")
    elseif(number VERSION_GREATER newest)
        set(newest "${number}")
    endif()
endforeach()
if(too_new)
    list(SORT too_new COMPARE NATURAL)
    list(JOIN too_new " " too_new_text)
    message(FATAL_ERROR "${LIBRARY} needs more than glibc ${MAX_GLIBC}: ${too_new_text}")
endif()
if(newest EQUAL 0)
    message(FATAL_ERROR "${LIBRARY} needs no GLIBC_ version at all: ${READELF} printed none")
endif()
message(STATUS "${LIBRARY}: glibc ${newest} at most, no C++ runtime library")
