# cmake -DTOOL=<orvane-vm> [-DEMULATOR=<prefix;...>] -DARGS=<a|b|...> [-DINPUT=<file>]
#       -DSTATUS=<exit status> [-DOUT=<file with the expected standard output>]
#       [-DERR_REGEX=<what standard error must match>] -P tool_run.cmake
#
# Runs the tool once, standard input from INPUT (or empty), and fails unless its exit status is
# STATUS, its standard output is OUT's text byte for byte, and its standard error matches
# ERR_REGEX (or is empty of anything but the emulator's own lines).
cmake_minimum_required(VERSION 3.25)

string(REPLACE "|" ";" args "${ARGS}")
set(input_args "")
if(INPUT)
    set(input_args INPUT_FILE "${INPUT}")
endif()
execute_process(COMMAND ${EMULATOR} "${TOOL}" ${args} ${input_args}
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(expected_out "")
if(OUT)
    file(READ "${OUT}" expected_out)
endif()
set(problems "")
if(NOT "${status}" STREQUAL "${STATUS}")
    string(APPEND problems "exit status ${status}, expected ${STATUS}\n")
endif()
if(NOT "${out}" STREQUAL "${expected_out}")
    string(APPEND problems "standard output:\n[${out}]\nexpected:\n[${expected_out}]\n")
endif()
# wine's launcher may add lines of its own (about a missing 32-bit wine): those are not the tool's.
string(REGEX REPLACE "[^\n]*(wine32|multiarch|dpkg --add-architecture|apt-get install wine)[^\n]*\n?" ""
       err "${err}")
if(ERR_REGEX)
    if(NOT err MATCHES "${ERR_REGEX}")
        string(APPEND problems "standard error [${err}] does not match '${ERR_REGEX}'\n")
    endif()
elseif(NOT err STREQUAL "")
    string(APPEND problems "standard error [${err}], expected none\n")
endif()
if(problems)
    message(FATAL_ERROR "orvane-vm ${ARGS}:\n${problems}")
endif()
