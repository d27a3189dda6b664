# The plug-ins and the TypeProbe test library built against the godot-cpp source folder named by
# ORVANE_GODOT_CPP_DIR, once per godot-cpp target (template_debug, template_release). Each is a
# sub-build of this repository (cmake/godot_cpp_build) with ORVANE_BINDING=godot-cpp, warnings as
# errors, no tests and no tools, made with this build's compilers, flags, build type and choice of C++
# runtime linking, so that a sanitizer build loads sanitized plug-ins.
#
# Sets ORVANE_GODOT_CPP_BUILD_DIRS (cache, internal) to the sub-builds' folders, in target order:
# each holds godot/ (the Godot project folder, laid out as this build's own) and type_probe/.
# The target orvane_godot_cpp_builds builds them all.
include(ExternalProject)

set(ORVANE_GODOT_CPP_TARGETS template_debug template_release)

# What the sub-builds inherit, so that both sides of the border are compiled alike.
set(forwarded CMAKE_C_COMPILER CMAKE_CXX_COMPILER CMAKE_BUILD_TYPE CMAKE_CXX_STANDARD
              CMAKE_C_FLAGS CMAKE_CXX_FLAGS CMAKE_SHARED_LINKER_FLAGS CMAKE_MODULE_LINKER_FLAGS
              CMAKE_EXE_LINKER_FLAGS CMAKE_CXX_STANDARD_LIBRARIES CMAKE_C_STANDARD_LIBRARIES
              ORVANE_STATIC_RUNTIME)
if(CMAKE_BUILD_TYPE)
    string(TOUPPER "${CMAKE_BUILD_TYPE}" build_type)
    list(APPEND forwarded CMAKE_C_FLAGS_${build_type} CMAKE_CXX_FLAGS_${build_type}
                          CMAKE_SHARED_LINKER_FLAGS_${build_type})
endif()
set(cache_args
    "-DORVANE_SOURCE_DIR:PATH=${PROJECT_SOURCE_DIR}"
    "-DORVANE_GODOT_CPP_DIR:PATH=${ORVANE_GODOT_CPP_DIR}")
foreach(variable IN LISTS forwarded)
    if(DEFINED ${variable})
        list(APPEND cache_args "-D${variable}:STRING=${${variable}}")
    endif()
endforeach()

add_custom_target(orvane_godot_cpp_builds)
set(build_dirs "")
foreach(godot_cpp_target IN LISTS ORVANE_GODOT_CPP_TARGETS)
    set(build_dir "${PROJECT_BINARY_DIR}/godot-cpp/${godot_cpp_target}")
    set(byproducts "${build_dir}/type_probe/bin/liborvane_test_type_probe.so")
    foreach(plugin orvane_vm orvane_terrain)
        list(APPEND byproducts
             "${build_dir}/godot/addons/${plugin}/bin/lib${plugin}.linux.${godot_cpp_target}.x86_64.so")
    endforeach()
    ExternalProject_Add(orvane_godot_cpp_${godot_cpp_target}
        SOURCE_DIR "${PROJECT_SOURCE_DIR}/cmake/godot_cpp_build"
        BINARY_DIR "${build_dir}"
        PREFIX "${PROJECT_BINARY_DIR}/godot-cpp/external"
        CMAKE_CACHE_ARGS ${cache_args} "-DGODOTCPP_TARGET:STRING=${godot_cpp_target}"
        INSTALL_COMMAND ""
        BUILD_ALWAYS ON
        BUILD_BYPRODUCTS ${byproducts}
        USES_TERMINAL_BUILD OFF)
    add_dependencies(orvane_godot_cpp_builds orvane_godot_cpp_${godot_cpp_target})
    list(APPEND build_dirs "${build_dir}")
endforeach()
set(ORVANE_GODOT_CPP_BUILD_DIRS "${build_dirs}" CACHE INTERNAL
    "Folders of the plug-in builds made against godot-cpp")
