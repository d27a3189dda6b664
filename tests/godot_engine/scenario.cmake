# One scenario (scenario/scenario.txt) run twice for every variant: by scenario/runner.gd in the
# real engine and by scenario/host_runner.cpp in the engine host, against the same build of the
# plug-ins. Each run's printing must be what scenario.txt says for its build, runner and engine
# build (scenario/expected.py writes that at build time), so both print the same except where the
# file lists a difference. Tests: scenario.<variant> (the engine) and scenario.host.<variant>.
# (Both runners can also leave a section out, or run one alone: --leave-out / --only SECTION.)
set(scenario_dir "${CMAKE_CURRENT_SOURCE_DIR}/scenario")
set(scenario_out "${CMAKE_CURRENT_BINARY_DIR}/scenario")

add_executable(orvane_scenario_host "${scenario_dir}/host_runner.cpp")
target_link_libraries(orvane_scenario_host PRIVATE orvane_engine orvane_test_support)
orvane_test_uses_plugin_builds(orvane_scenario_host)
orvane_target_warnings(orvane_scenario_host)

# Each variant's build of the plug-ins in the host (orvane_test::plugin_builds() names), its name
# in scenario.txt and its engine build.
set(scenario_bundled_debug orvane bundled debug)
set(scenario_bundled_release orvane bundled release)
set(scenario_godot_cpp_debug godot-cpp-debug godot_cpp_debug debug)
set(scenario_godot_cpp_release godot-cpp-release godot_cpp_release release)

set(expected_files "")
foreach(variant IN LISTS ORVANE_ENGINE_VARIANTS)
    list(GET scenario_${variant} 0 host_build)
    list(GET scenario_${variant} 1 data_build)
    list(GET scenario_${variant} 2 target)
    foreach(runner engine host)
        set(expected "${scenario_out}/${variant}.${runner}.txt")
        add_custom_command(
            OUTPUT "${expected}"
            COMMAND Python3::Interpreter "${scenario_dir}/expected.py"
                    --data "${scenario_dir}/scenario.txt" --output "${expected}"
                    --build ${data_build} --runner ${runner} --target ${target}
            DEPENDS "${scenario_dir}/scenario.txt" "${scenario_dir}/expected.py"
            COMMENT "Scenario: what ${variant} prints in the ${runner}"
            VERBATIM)
        list(APPEND expected_files "${expected}")
    endforeach()

    orvane_add_engine_test(scenario PROJECT "${scenario_dir}" SCRIPT res://runner.gd
                           VARIANTS ${variant}
                           ARGS --expect "${scenario_out}/${variant}.engine.txt"
                                -- ++ --root "${PROJECT_SOURCE_DIR}")
    add_test(NAME scenario.host.${variant}
             COMMAND orvane_scenario_host --data "${scenario_dir}/scenario.txt"
                     --build ${host_build} --target ${target} --root "${PROJECT_SOURCE_DIR}"
                     --expect "${scenario_out}/${variant}.host.txt")
    set_tests_properties(scenario.host.${variant} PROPERTIES LABELS "engine")
endforeach()
add_custom_target(orvane_scenario_expected ALL DEPENDS ${expected_files})
add_dependencies(orvane_scenario_host orvane_scenario_expected)
