# The plug-ins and the TypeProbe test library built against the godot-cpp source folder named by
# ORVANE_GODOT_CPP_DIR, once per godot-cpp target (template_debug, template_release). Each is a
# sub-build of this repository (cmake/godot_cpp_build) with ORVANE_BINDING=godot-cpp, warnings as
# errors, no tests and no tools, made with this build's compilers, flags, build type, toolchain file
# (a cross build's sub-builds are for its target) and choice of C++ runtime linking, so that a
# sanitizer build loads sanitized plug-ins.
#
# Sets ORVANE_GODOT_CPP_BUILD_DIRS (cache, internal) to the sub-builds' folders, in target order.
# Each is built as a user builds the plug-ins against godot-cpp for one target and holds godot/ (the
# Godot project folder of that build: the .gdextension files and that target's library of each
# plug-in, under its entry's name only), test_plugins/ (the tests' .gdextension files, whose entries
# both name that target's library) and type_probe/.
#
# Sets ORVANE_GODOT_CPP_PROJECT_DIR (cache, internal) to the Godot project folder that both
# sub-builds install into, as a user installs both builds into one folder, laid out as this build
# lays out its own: project.godot, the demo, and addons/<plugin>/ (the .gdextension file, LICENSE,
# and under each entry's name the library built for it), so it loads in the editor and in release
# engines alike.
#
# The target orvane_godot_cpp_builds builds them all. Each sub-build has a target
# orvane_godot_cpp_<godot-cpp target> that builds and installs it (build_and_install.cmake) after
# the one before it, with the parallelism of the build that runs it: with Ninja, one job fewer than
# the -j on the parent ninja's command line (at least one; no -j there: ninja's default), so that
# at `-j N` one sub-build at a time runs N - 1 jobs beside at most N - 1 of the parent's own.
include(ExternalProject)

set(ORVANE_GODOT_CPP_TARGETS template_debug template_release)

# What the sub-builds inherit, so that both sides of the border are compiled alike.
set(forwarded CMAKE_C_COMPILER CMAKE_CXX_COMPILER CMAKE_BUILD_TYPE CMAKE_CXX_STANDARD
              CMAKE_C_FLAGS CMAKE_CXX_FLAGS CMAKE_SHARED_LINKER_FLAGS CMAKE_MODULE_LINKER_FLAGS
              CMAKE_EXE_LINKER_FLAGS CMAKE_CXX_STANDARD_LIBRARIES CMAKE_C_STANDARD_LIBRARIES
              ORVANE_STATIC_RUNTIME CMAKE_TOOLCHAIN_FILE)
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

# The project's own files, as orvane_add_plugin lays them out (OrvanePlugin.cmake); the plug-ins
# come from the sub-builds.
set(project_dir "${PROJECT_BINARY_DIR}/godot-cpp/godot")
_orvane_project_files("${project_dir}")

add_custom_target(orvane_godot_cpp_builds)
set(build_dirs "")
set(previous "")
foreach(godot_cpp_target IN LISTS ORVANE_GODOT_CPP_TARGETS)
    set(build_dir "${PROJECT_BINARY_DIR}/godot-cpp/${godot_cpp_target}")
    set(byproducts "${build_dir}/type_probe/bin/liborvane_test_type_probe${ORVANE_LIBRARY_SUFFIX}")
    foreach(plugin orvane_vm orvane_terrain)
        orvane_library_file_name(${plugin} ${godot_cpp_target} file_name)
        set(library "addons/${plugin}/bin/${file_name}")
        list(APPEND byproducts "${build_dir}/godot/${library}" "${project_dir}/${library}")
    endforeach()
    # Only the configure step: the build step runs in the target below.
    ExternalProject_Add(orvane_godot_cpp_${godot_cpp_target}_configure
        SOURCE_DIR "${PROJECT_SOURCE_DIR}/cmake/godot_cpp_build"
        BINARY_DIR "${build_dir}"
        PREFIX "${PROJECT_BINARY_DIR}/godot-cpp/external"
        CMAKE_CACHE_ARGS ${cache_args} "-DGODOTCPP_TARGET:STRING=${godot_cpp_target}"
        BUILD_COMMAND ""
        INSTALL_COMMAND "")
    add_custom_target(orvane_godot_cpp_${godot_cpp_target}
        COMMAND "${CMAKE_COMMAND}" "-DBUILD_DIR=${build_dir}" "-DINSTALL_DIR=${project_dir}"
                -P "${CMAKE_CURRENT_LIST_DIR}/godot_cpp_build/build_and_install.cmake"
        BYPRODUCTS ${byproducts}
        COMMENT "Building the plug-ins against godot-cpp (${godot_cpp_target})"
        VERBATIM)
    add_dependencies(orvane_godot_cpp_${godot_cpp_target}
                     orvane_godot_cpp_${godot_cpp_target}_configure ${previous})
    add_dependencies(orvane_godot_cpp_builds orvane_godot_cpp_${godot_cpp_target})
    set(previous orvane_godot_cpp_${godot_cpp_target})
    list(APPEND build_dirs "${build_dir}")
endforeach()
set(ORVANE_GODOT_CPP_BUILD_DIRS "${build_dirs}" CACHE INTERNAL
    "Folders of the plug-in builds made against godot-cpp")
set(ORVANE_GODOT_CPP_PROJECT_DIR "${project_dir}" CACHE INTERNAL
    "The Godot project folder with the libraries of every plug-in build made against godot-cpp")
