# orvane_add_type_probe_library(<folder>)
#
# A library for the tests only that registers TypeProbe (target orvane_test_type_probe), built into
# <folder>/bin with its .gdextension file at <folder>/type_probe.gdextension. The test build makes
# it against the bundled binding layer, each godot-cpp build against godot-cpp. Its entries are the
# target's (OrvanePlatform.cmake).
set(ORVANE_TYPE_PROBE_LIBRARY_SOURCE "${CMAKE_CURRENT_LIST_DIR}/type_probe_library.cpp")

function(orvane_add_type_probe_library folder)
    add_library(orvane_test_type_probe SHARED "${ORVANE_TYPE_PROBE_LIBRARY_SOURCE}")
    target_link_libraries(orvane_test_type_probe PRIVATE type_probe type_probe_doc_data
                                                         orvane_godot_binding)
    set(script "${CMAKE_CURRENT_BINARY_DIR}/type_probe_library.map")
    file(WRITE "${script}" "{\n  global:\n    type_probe_library_init;\n  local:\n    *;\n};\n")
    target_link_options(orvane_test_type_probe PRIVATE "LINKER:--version-script=${script}")
    set_target_properties(orvane_test_type_probe PROPERTIES
        CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON
        LIBRARY_OUTPUT_DIRECTORY "${folder}/bin$<0:>"
        # A DLL is a runtime output.
        RUNTIME_OUTPUT_DIRECTORY "${folder}/bin$<0:>"
        LINK_DEPENDS "${script}")
    orvane_target_warnings(orvane_test_type_probe)
    file(GENERATE OUTPUT "${folder}/type_probe.gdextension" CONTENT "[configuration]

entry_symbol = \"type_probe_library_init\"
compatibility_minimum = \"4.4.1\"

[libraries]

${ORVANE_PLATFORM}.debug.${ORVANE_ARCH} = \"bin/$<TARGET_FILE_NAME:orvane_test_type_probe>\"
${ORVANE_PLATFORM}.release.${ORVANE_ARCH} = \"bin/$<TARGET_FILE_NAME:orvane_test_type_probe>\"
")
endfunction()
