# cmake -DREADELF=<readelf> -DLIBRARY=<shared library> -P check_static_tls.cmake
#
# Fails unless the library's thread-local data, if it has any, lives in the static TLS block: its
# dynamic section's flags say STATIC_TLS (the linker sets it for an initial-exec access). The C
# library then sets that data up when the library is loaded; a library without the flag gets a
# thread's copy allocated on that thread's first access, and the C library aborts ("cannot
# allocate memory for thread-local data") when that allocation fails.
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

execute_process(COMMAND "${READELF}" -dW "${LIBRARY}"
                OUTPUT_VARIABLE dynamic ERROR_VARIABLE errors RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${READELF} -d failed on ${LIBRARY}: ${errors}")
endif()
if(NOT dynamic MATCHES "\\(FLAGS\\)[^\n]*STATIC_TLS")
    message(FATAL_ERROR "${LIBRARY} has thread-local data outside the static TLS block")
endif()
message(STATUS "${LIBRARY}: thread-local data in the static TLS block")
