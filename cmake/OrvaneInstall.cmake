# Install rules: `cmake --install` lays out a folder to copy into a Godot project, the same layout as
# the build tree's godot/ folder (without its project.godot):
#
#   addons/<plugin>/<plugin>.gdextension
#   addons/<plugin>/LICENSE
#   addons/<plugin>/bin/lib<plugin>.linux.template_debug.x86_64.so     (editor, debug exports)
#   addons/<plugin>/bin/lib<plugin>.linux.template_release.x86_64.so   (exported games)
#   bin/orvane-vm                    (when the tools are built)
#
# Each entry's library is the target that orvane_add_plugin names for it (OrvanePlugin.cmake): the
# debug and the release library of the plug-in against the bundled binding layer, the one library
# of the build against godot-cpp.
get_property(orvane_installed_plugins GLOBAL PROPERTY ORVANE_PLUGINS)
get_property(orvane_plugin_entries GLOBAL PROPERTY ORVANE_PLUGIN_ENTRIES)
foreach(plugin IN LISTS orvane_installed_plugins)
    foreach(entry IN LISTS orvane_plugin_entries)
        get_property(library GLOBAL PROPERTY ORVANE_PLUGIN_${plugin}_${entry})
        install(PROGRAMS "$<TARGET_FILE:${library}>"
                DESTINATION "addons/${plugin}/bin"
                RENAME "lib${plugin}.linux.${entry}.x86_64.so")
    endforeach()
    install(FILES "${PROJECT_SOURCE_DIR}/godot/addons/${plugin}/${plugin}.gdextension"
                  "${PROJECT_SOURCE_DIR}/LICENSE"
            DESTINATION "addons/${plugin}")
endforeach()
