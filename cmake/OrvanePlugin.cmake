# orvane_add_plugin(<name> SOURCES <files...> [LINK <targets...>])
#
# Builds the engine plug-in <name> as a shared library that exports only its entry
# `<name>_library_init`, and lays out the Godot project folder ${PROJECT_BINARY_DIR}/godot: the
# plug-in's `.gdextension` file from godot/addons/<name>/ goes to godot/addons/<name>/, the library
# to godot/addons/<name>/bin/ under the name that the file's Linux x86_64 entry for this build gives,
# with a copy under the other entry's name. Against the bundled binding layer the build type picks
# the entry (Debug: the debug entry, every other build type: the release entry); against godot-cpp
# its GODOTCPP_TARGET does (template_debug or template_release), whatever the build type.
#
# ORVANE_GODOT_PROJECT_OUTPUT_DIR, when set, names another folder for the project.
#
# Sets the cache variable and global property ORVANE_<NAME>_GDEXTENSION to the built .gdextension
# file, and ORVANE_GODOT_PROJECT_DIR to the project folder.
function(orvane_add_plugin name)
    cmake_parse_arguments(PARSE_ARGV 1 ARG "" "" "SOURCES;LINK")
    set(project_dir "${PROJECT_BINARY_DIR}/godot")
    if(ORVANE_GODOT_PROJECT_OUTPUT_DIR)
        set(project_dir "${ORVANE_GODOT_PROJECT_OUTPUT_DIR}")
    endif()
    set(addon_dir "${project_dir}/addons/${name}")
    set(entry "${name}_library_init")

    add_library(${name} SHARED ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LINK} orvane_godot_binding)
    target_compile_features(${name} PRIVATE cxx_std_17)
    set(version_script "${CMAKE_CURRENT_BINARY_DIR}/${name}.map")
    file(WRITE "${version_script}" "{\n  global:\n    ${entry};\n  local:\n    *;\n};\n")
    target_link_options(${name} PRIVATE "LINKER:--version-script=${version_script}"
                        "LINKER:--no-undefined")
    set_target_properties(${name} PROPERTIES
        CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON
        PREFIX "lib"
        SUFFIX ".so"
        # The empty generator expression keeps multi-config generators from adding a subfolder.
        LIBRARY_OUTPUT_DIRECTORY "${addon_dir}/bin$<0:>"
        LINK_DEPENDS "${version_script}")
    orvane_target_warnings(${name})
    if(ORVANE_BINDING STREQUAL "godot-cpp")
        get_target_property(godot_cpp_target godot-cpp GODOTCPP_TARGET)
        if(godot_cpp_target STREQUAL "template_debug")
            set(other_entry "template_release")
        else()
            set(other_entry "template_debug")
        endif()
        set_target_properties(${name} PROPERTIES
            OUTPUT_NAME "${name}.linux.${godot_cpp_target}.x86_64")
    else()
        set_target_properties(${name} PROPERTIES
            OUTPUT_NAME "${name}.linux.template_release.x86_64"
            OUTPUT_NAME_DEBUG "${name}.linux.template_debug.x86_64")
        set(other_entry "template_$<IF:$<CONFIG:Debug>,release,debug>")
    endif()
    # A build makes one library; it is copied to the other entry's name as well, so the project folder
    # loads both in the editor (debug entry) and as an exported game (release entry).
    add_custom_command(TARGET ${name} POST_BUILD
        COMMAND "${CMAKE_COMMAND}" -E copy_if_different "$<TARGET_FILE:${name}>"
                "${addon_dir}/bin/lib${name}.linux.${other_entry}.x86_64.so"
        VERBATIM)

    configure_file("${PROJECT_SOURCE_DIR}/godot/addons/${name}/${name}.gdextension"
                   "${addon_dir}/${name}.gdextension" COPYONLY)
    configure_file("${PROJECT_SOURCE_DIR}/godot/project.godot" "${project_dir}/project.godot"
                   COPYONLY)

    string(TOUPPER "${name}" upper)
    set(ORVANE_${upper}_GDEXTENSION "${addon_dir}/${name}.gdextension" CACHE INTERNAL
        "The built ${name}.gdextension file")
    set_property(GLOBAL PROPERTY ORVANE_${upper}_GDEXTENSION "${addon_dir}/${name}.gdextension")
    set(ORVANE_GODOT_PROJECT_DIR "${project_dir}" CACHE INTERNAL "The built Godot project folder")
    set_property(GLOBAL PROPERTY ORVANE_GODOT_PROJECT_DIR "${project_dir}")
endfunction()
