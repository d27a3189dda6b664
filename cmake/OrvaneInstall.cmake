# Install rules: `cmake --install` lays out a folder to copy into a Godot project, the same layout as
# the build tree's godot/ folder (without its project.godot):
#
#   addons/<plugin>/<plugin>.gdextension
#   addons/<plugin>/bin/lib<plugin>.linux.template_debug.x86_64.so
#   addons/<plugin>/bin/lib<plugin>.linux.template_release.x86_64.so
#   bin/orvane-vm                    (when the tools are built)
#
# A build makes one library per plug-in, named after the .gdextension entry of its build type. The
# editor loads the debug entry and exported games the release one, so the library is installed
# under both names: a copied folder then works in the editor and in an export alike.
foreach(plugin orvane_vm orvane_terrain)
    if(TARGET ${plugin})
        foreach(kind debug release)
            install(PROGRAMS "$<TARGET_FILE:${plugin}>"
                    DESTINATION "addons/${plugin}/bin"
                    RENAME "lib${plugin}.linux.template_${kind}.x86_64.so")
        endforeach()
        install(FILES "${PROJECT_SOURCE_DIR}/godot/addons/${plugin}/${plugin}.gdextension"
                DESTINATION "addons/${plugin}")
    endif()
endforeach()
