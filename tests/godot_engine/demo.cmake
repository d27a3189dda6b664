# The demo, the main scene of the project that the build lays out (godot/demo/), driven headless in
# every variant by demo/demo_test.gd: the worked example run, one step, a rejected line marked, a
# program that never ends run over frames and stopped. Its project is the repository's project.godot
# and demo/ with the test script beside them; the runner adds the variant's addons.
set(demo_project "${CMAKE_CURRENT_BINARY_DIR}/demo_project")
file(GLOB_RECURSE demo_files CONFIGURE_DEPENDS RELATIVE "${PROJECT_SOURCE_DIR}/godot"
     "${PROJECT_SOURCE_DIR}/godot/demo/*")
foreach(file project.godot ${demo_files})
    configure_file("${PROJECT_SOURCE_DIR}/godot/${file}" "${demo_project}/${file}" COPYONLY)
endforeach()
configure_file("${CMAKE_CURRENT_SOURCE_DIR}/demo/demo_test.gd" "${demo_project}/demo_test.gd"
               COPYONLY)
orvane_add_engine_test(demo PROJECT "${demo_project}" SCRIPT res://demo_test.gd
                       ARGS ++ "${PROJECT_SOURCE_DIR}/examples/multiply.orv")
