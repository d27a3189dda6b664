# Install rules: `cmake --install` lays out a folder to copy into a Godot project, the same layout as
# the build tree's godot/ folder (without its project.godot and demo/):
#
#   addons/<plugin>/<plugin>.gdextension
#   addons/<plugin>/LICENSE
#   addons/<plugin>/bin/lib<plugin>.<platform>.template_debug.<arch><suffix>     (editor, debug exports)
#   addons/<plugin>/bin/lib<plugin>.<platform>.template_release.<arch><suffix>   (exported games)
#   bin/orvane-vm                    (when the tools are built)
#
# with the target's tags (OrvanePlatform.cmake): lib<plugin>.linux.template_debug.x86_64.so, for
# example, or lib<plugin>.windows.template_release.x86_64.dll.
#
# Each entry's library is the target that orvane_add_plugin names for it (OrvanePlugin.cmake): the
# debug and the release library of the plug-in against the bundled binding layer, the one library
# of the build against godot-cpp under its GODOTCPP_TARGET's entry only. The builds for both
# GODOTCPP_TARGETs installed to one prefix give both libraries.
#
# The demo scene (godot/demo/, the main scene of the build tree's project) is part of no plug-in,
# so addons/ stays what a game copies in. The component `demo`, left out of the default install,
# lays it out as a project of its own with its own copy of the plug-ins:
#
#   cmake --install <build> --component demo --prefix DIR
#     orvane_demo/project.godot, orvane_demo/demo/..., orvane_demo/addons/<plugin>/...
get_property(orvane_installed_plugins GLOBAL PROPERTY ORVANE_PLUGINS)
get_property(orvane_plugin_entries GLOBAL PROPERTY ORVANE_PLUGIN_ENTRIES)
foreach(prefix "" "orvane_demo/")
    if(prefix STREQUAL "")
        set(component_args "")
    else()
        set(component_args COMPONENT demo EXCLUDE_FROM_ALL)
    endif()
    foreach(plugin IN LISTS orvane_installed_plugins)
        foreach(entry IN LISTS orvane_plugin_entries)
            get_property(library GLOBAL PROPERTY ORVANE_PLUGIN_${plugin}_${entry})
            orvane_library_file_name(${plugin} ${entry} file_name)
            install(PROGRAMS "$<TARGET_FILE:${library}>"
                    DESTINATION "${prefix}addons/${plugin}/bin"
                    RENAME "${file_name}"
                    ${component_args})
        endforeach()
        install(FILES "${PROJECT_SOURCE_DIR}/godot/addons/${plugin}/${plugin}.gdextension"
                      "${PROJECT_SOURCE_DIR}/LICENSE"
                DESTINATION "${prefix}addons/${plugin}"
                ${component_args})
    endforeach()
endforeach()
install(FILES "${PROJECT_SOURCE_DIR}/godot/project.godot" DESTINATION orvane_demo
        COMPONENT demo EXCLUDE_FROM_ALL)
install(DIRECTORY "${PROJECT_SOURCE_DIR}/godot/demo/" DESTINATION orvane_demo/demo
        COMPONENT demo EXCLUDE_FROM_ALL)
