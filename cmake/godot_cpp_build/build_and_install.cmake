# cmake -DBUILD_DIR=<sub-build> -DINSTALL_DIR=<folder> -P build_and_install.cmake
#
# The build step of a godot-cpp sub-build (OrvaneGodotCppBuilds.cmake): builds <sub-build> with the
# parallelism of the build that runs this step, then installs it into <folder>.
#
# Ninja (1.11) hands the commands it runs neither a jobserver nor its job count, so the count is
# read from the command line of the nearest ninja among this process's ancestors (its last -j N,
# -jN or, after flags, as in -vj N). That ninja counts this step as one of its N jobs and runs up
# to N - 1 others beside it; the sub-build runs N - 1 (at least one), so that at -j N > 1 no more
# than 2N - 2 compilers run at once in all (two at -j 2), and at -j 1 one. Without a ninja there
# (another generator), without -j on its command line, or with -j 0, the sub-build's own tool takes
# its default, as the parent's did.
cmake_minimum_required(VERSION 3.25)

foreach(var BUILD_DIR INSTALL_DIR)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "${var} is not set")
    endif()
endforeach()

set(jobs "")
set(pid self)
foreach(level RANGE 64)
    if(NOT EXISTS "/proc/${pid}/status")
        break()
    endif()
    file(STRINGS "/proc/${pid}/status" name REGEX "^Name:")
    file(STRINGS "/proc/${pid}/status" parent REGEX "^PPid:")
    if(name MATCHES "^Name:[ \t]*ninja$")
        # The arguments, split at their terminating zero bytes (empty ones drop out).
        file(STRINGS "/proc/${pid}/cmdline" arguments)
        set(count_follows OFF)
        foreach(argument IN LISTS arguments)
            if(count_follows)
                set(jobs "${argument}")
                set(count_follows OFF)
            elseif(argument MATCHES "^-[nv]*j([0-9]*)$")
                set(jobs "${CMAKE_MATCH_1}")
                if(jobs STREQUAL "")
                    set(count_follows ON)
                endif()
            endif()
        endforeach()
        break()
    endif()
    if(NOT parent MATCHES "^PPid:[ \t]*([0-9]+)$" OR CMAKE_MATCH_1 LESS_EQUAL 1)
        break()
    endif()
    set(pid "${CMAKE_MATCH_1}")
endforeach()

set(parallel "")
if(jobs MATCHES "^[0-9]+$" AND jobs GREATER 0)
    math(EXPR jobs "${jobs} - 1")
    if(jobs LESS 1)
        set(jobs 1)
    endif()
    set(parallel --parallel "${jobs}")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" --build "${BUILD_DIR}" ${parallel}
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "Building ${BUILD_DIR} failed")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${INSTALL_DIR}"
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "Installing ${BUILD_DIR} into ${INSTALL_DIR} failed")
endif()
