# cmake -DREADELF=<readelf> -DLIBRARY=<shared library> -P check_static_tls.cmake
#
# Fails unless the library's thread-local data, if it has any, lives in the static TLS block. The C
# library then sets that data up when the library is loaded; a library outside it gets a thread's
# copy allocated on that thread's first access, and the C library aborts ("cannot allocate memory
# for thread-local data") when that allocation fails. What shows it depends on the architecture:
#   x86_64   the dynamic section's flags say STATIC_TLS (the linker sets it for an initial-exec
#            access);
#   aarch64  the linker sets no such flag: the library must have an initial-exec access to its own
#            block, a dynamic R_AARCH64_TLS_TPREL64 relocation of symbol index 0, on which the C
#            library places the library's whole TLS block in the static one when loading it (or
#            refuses to load it), so that its other accesses (TLS descriptors) find it there too.
#            One against another library's symbol places that library's block only.
cmake_minimum_required(VERSION 3.25)

foreach(var READELF LIBRARY)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "${var} is not set")
    endif()
endforeach()

execute_process(COMMAND "${READELF}" -lW "${LIBRARY}"
                OUTPUT_VARIABLE segments ERROR_VARIABLE errors RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${READELF} -l failed on ${LIBRARY}: ${errors}")
endif()
if(NOT segments MATCHES "\n +TLS +0x")
    message(STATUS "${LIBRARY}: no thread-local data")
    return()
endif()

execute_process(COMMAND "${READELF}" -hW "${LIBRARY}"
                OUTPUT_VARIABLE header ERROR_VARIABLE errors RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${READELF} -h failed on ${LIBRARY}: ${errors}")
endif()
if(header MATCHES "\n +Machine: +[^\n]*X86-64")
    execute_process(COMMAND "${READELF}" -dW "${LIBRARY}"
                    OUTPUT_VARIABLE dynamic ERROR_VARIABLE errors RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${READELF} -d failed on ${LIBRARY}: ${errors}")
    endif()
    set(static "FALSE")
    if(dynamic MATCHES "\\(FLAGS\\)[^\n]*STATIC_TLS")
        set(static "TRUE")
    endif()
elseif(header MATCHES "\n +Machine: +AArch64")
    execute_process(COMMAND "${READELF}" -rW "${LIBRARY}"
                    OUTPUT_VARIABLE relocations ERROR_VARIABLE errors RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${READELF} -r failed on ${LIBRARY}: ${errors}")
    endif()
    set(static "FALSE")
    # readelf -rW: offset, then the info field, whose upper 32 bits are the symbol index.
    if(relocations MATCHES "\n[0-9a-f]+ +00000000[0-9a-f]+ +R_AARCH64_TLS_TPREL(64)? ")
        set(static "TRUE")
    endif()
else()
    string(REGEX MATCH "Machine: +[^\n]*" machine "${header}")
    message(FATAL_ERROR "${LIBRARY}: no static TLS check for this architecture (${machine})")
endif()
if(NOT static)
    message(FATAL_ERROR "${LIBRARY} has thread-local data outside the static TLS block")
endif()
message(STATUS "${LIBRARY}: thread-local data in the static TLS block")
