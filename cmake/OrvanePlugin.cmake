# orvane_add_plugin(<name> SOURCES <files...> [LINK <targets...>])
#
# Builds the engine plug-in <name> and lays out the Godot project folder ${PROJECT_BINARY_DIR}/godot:
# the plug-in's `.gdextension` file from godot/addons/<name>/ and the repository's LICENSE go to
# godot/addons/<name>/, its libraries to godot/addons/<name>/bin/ under the names that the file's
# entries for the target give, as godot-cpp names them (OrvanePlatform.cmake):
# lib<name>.<platform>.template_{debug,release}.<arch><suffix>, for example
# lib<name>.linux.template_debug.x86_64.so or lib<name>.windows.template_release.x86_64.dll;
# godot/project.godot and the demo scene of godot/demo/ go to the folder's top.
#
# Against the bundled binding layer every build makes both libraries, whatever its build type:
#   <name>          template_debug: -Og -g, assertions on (the editor and debug exports load it)
#   <name>_release  template_release: -O2 -DNDEBUG, each function in a section of its own, no debug
#                   information, stripped (exported games; a sanitizer build keeps symbols and debug
#                   information)
# The targets of LINK, and the object and static libraries they link in turn, are compiled once
# more for each library with its flags (as targets <target>.<debug|release>), so nothing of the
# build type's own flags is left but the common ones (CMAKE_CXX_FLAGS: sanitizers, for example).
# A copy takes the sources and links of its original as they stand when orvane_add_plugin runs, and
# the include folders, definitions and options as they stand when the build is generated.
# Building <name> builds both. Against godot-cpp the build makes one library, for the entry that the
# godot-cpp target's GODOTCPP_TARGET names (template_debug or template_release), and only under that
# entry's name: a template_release engine must not load godot-cpp's template_debug code (its
# allocator counts on the padding that only debug engines add, and the heap breaks at exit). Both
# libraries take two builds, one per GODOTCPP_TARGET, laid out into one folder.
#
# Each library exports only its entry `<name>_library_init`, refuses undefined symbols, and links
# the C++ runtime (libstdc++, libgcc) statically so that it loads on other Linux systems than the
# build's (ORVANE_STATIC_RUNTIME), dropping the sections that nothing uses. On Linux a version
# script keeps the exports to the entry; on Windows (mingw-w64) only the entry's
# __declspec(dllexport) is exported (--exclude-all-symbols) and -static links in libwinpthread too,
# so the DLL imports system DLLs only.
#
# On macOS ORVANE_PLUGIN_EXPORTS_BY_VISIBILITY (set by the zig toolchain files, whose linker takes
# no list of exports) leaves the exports to visibility: only the entry's is default.
#
# ORVANE_GODOT_PROJECT_OUTPUT_DIR, when set, names another folder for the project.
#
# Sets the cache variable and global property ORVANE_<NAME>_GDEXTENSION to the built .gdextension
# file, and ORVANE_GODOT_PROJECT_DIR to the project folder. For the install rules, the global
# property ORVANE_PLUGINS lists the plug-ins, ORVANE_PLUGIN_ENTRIES the entries that the build makes
# libraries for (template_debug and template_release; against godot-cpp its GODOTCPP_TARGET only),
# and ORVANE_PLUGIN_<name>_<entry> names the target whose file is the library of that entry.

include(OrvanePlatform)

# Sanitizer runtimes expect the program's one shared C++ runtime: a sanitizer build keeps it
# dynamic, and its release libraries keep their symbols and debug information, for readable reports.
set(ORVANE_STATIC_RUNTIME AUTO CACHE STRING
    "Link libstdc++ and libgcc into the plug-ins statically: ON, OFF or AUTO (ON unless the flags ask for a sanitizer)")
set_property(CACHE ORVANE_STATIC_RUNTIME PROPERTY STRINGS AUTO ON OFF)
set(ORVANE_PLUGIN_SANITIZED OFF)
string(TOUPPER "${CMAKE_BUILD_TYPE}" _orvane_build_type)
foreach(flags CMAKE_CXX_FLAGS CMAKE_C_FLAGS CMAKE_SHARED_LINKER_FLAGS
              CMAKE_CXX_FLAGS_${_orvane_build_type} CMAKE_SHARED_LINKER_FLAGS_${_orvane_build_type})
    if("${${flags}}" MATCHES "-fsanitize=")
        set(ORVANE_PLUGIN_SANITIZED ON)
    endif()
endforeach()
if(ORVANE_STATIC_RUNTIME STREQUAL "AUTO")
    if(ORVANE_PLUGIN_SANITIZED)
        set(ORVANE_PLUGIN_STATIC_RUNTIME OFF)
    else()
        set(ORVANE_PLUGIN_STATIC_RUNTIME ON)
    endif()
elseif(ORVANE_STATIC_RUNTIME)
    set(ORVANE_PLUGIN_STATIC_RUNTIME ON)
else()
    set(ORVANE_PLUGIN_STATIC_RUNTIME OFF)
endif()
if(ORVANE_PLUGIN_SANITIZED)
    set(ORVANE_PLUGIN_STRIPPED OFF)
else()
    set(ORVANE_PLUGIN_STRIPPED ON)
endif()
set(ORVANE_PLUGIN_STATIC_RUNTIME "${ORVANE_PLUGIN_STATIC_RUNTIME}" CACHE INTERNAL
    "Whether the plug-ins link the C++ runtime statically")
set(ORVANE_PLUGIN_STRIPPED "${ORVANE_PLUGIN_STRIPPED}" CACHE INTERNAL
    "Whether the release libraries of the plug-ins are stripped")

# The two libraries of a plug-in: variant, entry of the .gdextension file, target suffix, and the
# compile options that follow (and so override) the build type's.
set(ORVANE_PLUGIN_VARIANTS debug release)
set(ORVANE_PLUGIN_debug_ENTRY template_debug)
set(ORVANE_PLUGIN_debug_SUFFIX "")
set(ORVANE_PLUGIN_debug_OPTIONS -Og -g -UNDEBUG)
set(ORVANE_PLUGIN_release_ENTRY template_release)
set(ORVANE_PLUGIN_release_SUFFIX "_release")
set(ORVANE_PLUGIN_release_OPTIONS -O2 -DNDEBUG $<IF:$<BOOL:${ORVANE_PLUGIN_STRIPPED}>,-g0,-g>
    -ffunction-sections -fdata-sections)
set(_orvane_entries "")
if(ORVANE_BINDING STREQUAL "godot-cpp")
    get_target_property(_orvane_godot_cpp_target godot-cpp GODOTCPP_TARGET)
    if(NOT _orvane_godot_cpp_target MATCHES "^template_(debug|release)$")
        message(FATAL_ERROR "The godot-cpp target's property GODOTCPP_TARGET must be template_debug or template_release, not '${_orvane_godot_cpp_target}'")
    endif()
    list(APPEND _orvane_entries ${_orvane_godot_cpp_target})
else()
    foreach(variant IN LISTS ORVANE_PLUGIN_VARIANTS)
        list(APPEND _orvane_entries ${ORVANE_PLUGIN_${variant}_ENTRY})
    endforeach()
endif()
set_property(GLOBAL PROPERTY ORVANE_PLUGIN_ENTRIES ${_orvane_entries})

# _orvane_variant_items(<variant> <out> <items...>): the link items with every target replaced by
# its <variant> copy (see _orvane_variant_of); the directory markers of the property go.
function(_orvane_variant_items variant out)
    set(result "")
    foreach(item IN LISTS ARGN)
        if(item MATCHES "^::@")
            continue()
        endif()
        _orvane_variant_of("${item}" ${variant} mapped)
        list(APPEND result "${mapped}")
    endforeach()
    set(${out} "${result}" PARENT_SCOPE)
endfunction()

# _orvane_variant_of(<item> <variant> <out>): the target to link in place of <item> in a library
# of <variant>. Object and static libraries of this project are copied as <target>.<variant>, with
# the same sources, the include folders, definitions and options they compile with, and the
# variant's options after those; interface libraries are copied when they lead to such a library.
# Anything else (imported targets, flags, file names) stays as it is.
function(_orvane_variant_of item variant out)
    set(${out} "${item}" PARENT_SCOPE)
    if(item MATCHES "^\\$<LINK_ONLY:(.*)>$")
        _orvane_variant_of("${CMAKE_MATCH_1}" ${variant} inner)
        set(${out} "$<LINK_ONLY:${inner}>" PARENT_SCOPE)
        return()
    endif()
    if(NOT TARGET "${item}")
        return()
    endif()
    get_target_property(aliased "${item}" ALIASED_TARGET)
    if(aliased)
        set(item "${aliased}")
    endif()
    get_target_property(imported "${item}" IMPORTED)
    get_target_property(type "${item}" TYPE)
    if(imported OR NOT type MATCHES "^(OBJECT|STATIC|INTERFACE)_LIBRARY$")
        return()
    endif()
    set(copy "${item}.${variant}")
    if(TARGET "${copy}")
        set(${out} "${copy}" PARENT_SCOPE)
        return()
    endif()

    get_target_property(interface_links "${item}" INTERFACE_LINK_LIBRARIES)
    if(NOT interface_links)
        set(interface_links "")
    endif()
    _orvane_variant_items(${variant} mapped_interface_links ${interface_links})
    string(REGEX REPLACE "::@[^;]*;?" "" plain_interface_links "${interface_links}")
    string(REGEX REPLACE ";$" "" plain_interface_links "${plain_interface_links}")

    if(type STREQUAL "INTERFACE_LIBRARY")
        if(mapped_interface_links STREQUAL plain_interface_links)
            return()
        endif()
        add_library("${copy}" INTERFACE)
    else()
        get_target_property(source_dir "${item}" SOURCE_DIR)
        get_target_property(binary_dir "${item}" BINARY_DIR)
        get_target_property(sources "${item}" SOURCES)
        set(absolute_sources "")
        foreach(source IN LISTS sources)
            if(NOT IS_ABSOLUTE "${source}" AND NOT source MATCHES "^\\$<")
                if(EXISTS "${source_dir}/${source}")
                    set(source "${source_dir}/${source}")
                else()
                    set(source "${binary_dir}/${source}")
                endif()
            endif()
            list(APPEND absolute_sources "${source}")
        endforeach()
        string(REPLACE "_LIBRARY" "" kind "${type}")
        add_library("${copy}" ${kind} ${absolute_sources})
        target_include_directories("${copy}" PRIVATE "$<TARGET_PROPERTY:${item},INCLUDE_DIRECTORIES>")
        target_compile_definitions("${copy}" PRIVATE
            "$<TARGET_PROPERTY:${item},COMPILE_DEFINITIONS>")
        target_compile_options("${copy}" PRIVATE "$<TARGET_PROPERTY:${item},COMPILE_OPTIONS>"
                               ${ORVANE_PLUGIN_${variant}_OPTIONS})
        foreach(property POSITION_INDEPENDENT_CODE CXX_VISIBILITY_PRESET C_VISIBILITY_PRESET
                         VISIBILITY_INLINES_HIDDEN LINKER_LANGUAGE CXX_STANDARD CXX_EXTENSIONS
                         COMPILE_FEATURES)
            get_target_property(value "${item}" ${property})
            if(NOT value STREQUAL "value-NOTFOUND")
                set_property(TARGET "${copy}" PROPERTY ${property} "${value}")
            endif()
        endforeach()
        get_target_property(links "${item}" LINK_LIBRARIES)
        if(links)
            _orvane_variant_items(${variant} mapped_links ${links})
            target_link_libraries("${copy}" PRIVATE ${mapped_links})
        endif()
        set_target_properties("${copy}" PROPERTIES EXCLUDE_FROM_ALL ON)
    endif()
    # What the copy hands on to its users is what the original hands on.
    foreach(property INCLUDE_DIRECTORIES SYSTEM_INCLUDE_DIRECTORIES COMPILE_DEFINITIONS
                     COMPILE_OPTIONS COMPILE_FEATURES LINK_OPTIONS LINK_DIRECTORIES)
        set_property(TARGET "${copy}" PROPERTY INTERFACE_${property}
                     "$<TARGET_PROPERTY:${item},INTERFACE_${property}>")
    endforeach()
    set_property(TARGET "${copy}" PROPERTY INTERFACE_LINK_LIBRARIES "${mapped_interface_links}")
    set(${out} "${copy}" PARENT_SCOPE)
endfunction()

# _orvane_plugin_library(<target> <name> <entry> <addon_dir> <sources...>): the shared library of
# plug-in <name> for .gdextension entry <entry>, in <addon_dir>/bin.
function(_orvane_plugin_library target name entry addon_dir)
    add_library(${target} SHARED ${ARGN})
    target_compile_features(${target} PRIVATE cxx_std_17)
    if(WIN32)
        # Only what the sources mark __declspec(dllexport) (GDE_EXPORT: the entry) is exported,
        # nothing of the runtime's or the layer's. -static links libstdc++, libgcc and
        # libwinpthread in, so the DLL imports only system DLLs (KERNEL32, msvcrt).
        target_link_options(${target} PRIVATE "LINKER:--exclude-all-symbols" "LINKER:--no-undefined")
        if(ORVANE_PLUGIN_STATIC_RUNTIME)
            target_link_options(${target} PRIVATE -static "LINKER:--gc-sections")
        endif()
    elseif(APPLE AND ORVANE_PLUGIN_EXPORTS_BY_VISIBILITY)
        # A linker that takes no list of exports (zig's): only the entry has default visibility.
        # The runtime's operator new and delete have it too, as functions a program may replace;
        # the plug-in's own, hidden, keep them out (orvane_plugin/allocation_functions.hpp).
        target_compile_definitions(${target} PRIVATE ORVANE_PLUGIN_OWN_ALLOCATION_FUNCTIONS)
        target_compile_options(${target} PRIVATE -fvisibility-global-new-delete=force-hidden)
    elseif(APPLE)
        target_link_options(${target} PRIVATE "LINKER:-exported_symbol,_${name}_library_init"
                            "LINKER:-undefined,error")
    else()
        set(version_script "${CMAKE_CURRENT_BINARY_DIR}/${name}.map")
        file(WRITE "${version_script}" "{\n  global:\n    ${name}_library_init;\n  local:\n    *;\n};\n")
        target_link_options(${target} PRIVATE "LINKER:--version-script,${version_script}"
                            "LINKER:--no-undefined")
        set_target_properties(${target} PROPERTIES LINK_DEPENDS "${version_script}")
        if(ORVANE_PLUGIN_STATIC_RUNTIME)
            # Unused sections of the runtime go, and with them some of the newest C library
            # functions that it would otherwise ask for (glibc 2.36's arc4random, for
            # std::random_device).
            target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc
                                "LINKER:--gc-sections")
        endif()
    endif()
    set_target_properties(${target} PROPERTIES
        CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON
        PREFIX "lib"
        SUFFIX "${ORVANE_LIBRARY_SUFFIX}"
        # The name orvane_library_file_name gives (OrvanePlatform.cmake).
        OUTPUT_NAME "${name}.${ORVANE_PLATFORM}.${entry}.${ORVANE_ARCH}"
        # The empty generator expression keeps multi-config generators from adding a subfolder.
        # A DLL is a runtime output; its import library stays out of the project folder.
        LIBRARY_OUTPUT_DIRECTORY "${addon_dir}/bin$<0:>"
        RUNTIME_OUTPUT_DIRECTORY "${addon_dir}/bin$<0:>"
        ARCHIVE_OUTPUT_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}$<0:>")
    orvane_target_warnings(${target})
endfunction()

# _orvane_project_files(<project_dir>): what the project folder holds besides the plug-ins, once per
# folder (every plug-in of a build, and of each godot-cpp sub-build, lays out the same folder):
# project.godot and the demo, the project's main scene (godot/demo/, part of no plug-in).
function(_orvane_project_files project_dir)
    get_property(done GLOBAL PROPERTY ORVANE_PROJECT_FOLDERS_LAID_OUT)
    if(project_dir IN_LIST done)
        return()
    endif()
    set_property(GLOBAL APPEND PROPERTY ORVANE_PROJECT_FOLDERS_LAID_OUT "${project_dir}")
    configure_file("${PROJECT_SOURCE_DIR}/godot/project.godot" "${project_dir}/project.godot"
                   COPYONLY)
    file(GLOB_RECURSE demo_files CONFIGURE_DEPENDS RELATIVE "${PROJECT_SOURCE_DIR}/godot/demo"
         "${PROJECT_SOURCE_DIR}/godot/demo/*")
    foreach(file IN LISTS demo_files)
        configure_file("${PROJECT_SOURCE_DIR}/godot/demo/${file}" "${project_dir}/demo/${file}"
                       COPYONLY)
    endforeach()
endfunction()

function(orvane_add_plugin name)
    cmake_parse_arguments(PARSE_ARGV 1 ARG "" "" "SOURCES;LINK")
    set(project_dir "${PROJECT_BINARY_DIR}/godot")
    if(ORVANE_GODOT_PROJECT_OUTPUT_DIR)
        set(project_dir "${ORVANE_GODOT_PROJECT_OUTPUT_DIR}")
    endif()
    set(addon_dir "${project_dir}/addons/${name}")
    set_property(GLOBAL APPEND PROPERTY ORVANE_PLUGINS ${name})

    if(ORVANE_BINDING STREQUAL "godot-cpp")
        get_target_property(godot_cpp_target godot-cpp GODOTCPP_TARGET)
        _orvane_plugin_library(${name} ${name} ${godot_cpp_target} "${addon_dir}" ${ARG_SOURCES})
        target_link_libraries(${name} PRIVATE ${ARG_LINK} orvane_godot_binding)
        # The other entry's library comes from the build for the other GODOTCPP_TARGET.
        set_property(GLOBAL PROPERTY ORVANE_PLUGIN_${name}_${godot_cpp_target} ${name})
    else()
        foreach(variant IN LISTS ORVANE_PLUGIN_VARIANTS)
            set(target "${name}${ORVANE_PLUGIN_${variant}_SUFFIX}")
            set(entry ${ORVANE_PLUGIN_${variant}_ENTRY})
            _orvane_variant_items(${variant} links ${ARG_LINK} orvane_godot_binding)
            _orvane_plugin_library(${target} ${name} ${entry} "${addon_dir}" ${ARG_SOURCES})
            target_link_libraries(${target} PRIVATE ${links})
            target_compile_options(${target} PRIVATE ${ORVANE_PLUGIN_${variant}_OPTIONS})
            set_property(GLOBAL PROPERTY ORVANE_PLUGIN_${name}_${entry} ${target})
            if(variant STREQUAL "release" AND ORVANE_PLUGIN_STRIPPED)
                target_link_options(${target} PRIVATE "LINKER:--strip-all")
            endif()
            if(NOT target STREQUAL name)
                add_dependencies(${name} ${target})
            endif()
        endforeach()
    endif()

    configure_file("${PROJECT_SOURCE_DIR}/godot/addons/${name}/${name}.gdextension"
                   "${addon_dir}/${name}.gdextension" COPYONLY)
    configure_file("${PROJECT_SOURCE_DIR}/LICENSE" "${addon_dir}/LICENSE" COPYONLY)
    _orvane_project_files("${project_dir}")

    string(TOUPPER "${name}" upper)
    set(ORVANE_${upper}_GDEXTENSION "${addon_dir}/${name}.gdextension" CACHE INTERNAL
        "The built ${name}.gdextension file")
    set_property(GLOBAL PROPERTY ORVANE_${upper}_GDEXTENSION "${addon_dir}/${name}.gdextension")
    set(ORVANE_GODOT_PROJECT_DIR "${project_dir}" CACHE INTERNAL "The built Godot project folder")
    set_property(GLOBAL PROPERTY ORVANE_GODOT_PROJECT_DIR "${project_dir}")
endfunction()
