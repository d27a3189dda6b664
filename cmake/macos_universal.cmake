# cmake -DX86_64_DIR=<build> -DARM64_DIR=<build> -DOUTPUT_DIR=<folder> -P cmake/macos_universal.cmake
#
# Joins the macOS libraries of an x86_64 and an arm64 build of the plug-ins (the presets
# macos-x86_64 and macos-arm64) into universal ones with llvm-lipo (Debian's llvm package), laid out
# as a Godot project's addons folder: OUTPUT_DIR/addons/<plug-in>/bin/
# lib<plug-in>.macos.template_<debug|release>.universal.dylib, with the plug-in's .gdextension file
# and LICENSE from the x86_64 build. Each universal library is then checked as each build's are
# (tests/symbols/check_macho_library.cmake: only the entry exported, in both architectures, and
# only libSystem loaded).
cmake_minimum_required(VERSION 3.25)

foreach(var X86_64_DIR ARM64_DIR OUTPUT_DIR)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "${var} is not set")
    endif()
endforeach()
find_program(LIPO NAMES llvm-lipo llvm-lipo-14 lipo REQUIRED)
find_program(OBJDUMP NAMES llvm-objdump llvm-objdump-14 REQUIRED)

foreach(plugin orvane_vm orvane_terrain)
    set(bin "${OUTPUT_DIR}/addons/${plugin}/bin")
    file(MAKE_DIRECTORY "${bin}")
    foreach(file ${plugin}.gdextension LICENSE)
        file(COPY_FILE "${X86_64_DIR}/godot/addons/${plugin}/${file}"
             "${OUTPUT_DIR}/addons/${plugin}/${file}" ONLY_IF_DIFFERENT)
    endforeach()
    foreach(entry template_debug template_release)
        set(name "lib${plugin}.macos.${entry}")
        set(universal "${bin}/${name}.universal.dylib")
        execute_process(COMMAND "${LIPO}" -create
                                "${X86_64_DIR}/godot/addons/${plugin}/bin/${name}.x86_64.dylib"
                                "${ARM64_DIR}/godot/addons/${plugin}/bin/${name}.arm64.dylib"
                                -output "${universal}"
                        RESULT_VARIABLE result ERROR_VARIABLE errors)
        if(NOT result EQUAL 0)
            message(FATAL_ERROR "${LIPO} could not make ${universal}: ${errors}")
        endif()
        execute_process(COMMAND "${LIPO}" -archs "${universal}" OUTPUT_VARIABLE archs
                        OUTPUT_STRIP_TRAILING_WHITESPACE)
        if(NOT archs STREQUAL "x86_64 arm64")
            message(FATAL_ERROR "${universal} holds '${archs}', not x86_64 and arm64")
        endif()
        execute_process(COMMAND "${CMAKE_COMMAND}" "-DOBJDUMP=${OBJDUMP}" "-DLIBRARY=${universal}"
                                "-DENTRY=${plugin}_library_init"
                                -P "${CMAKE_CURRENT_LIST_DIR}/../tests/symbols/check_macho_library.cmake"
                        RESULT_VARIABLE result)
        if(NOT result EQUAL 0)
            message(FATAL_ERROR "${universal} failed its check")
        endif()
    endforeach()
endforeach()
