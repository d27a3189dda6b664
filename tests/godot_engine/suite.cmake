# The engine suite's main project (suite/): what a game does with the plug-ins from GDScript, run
# in the real engine for every variant, five runs each:
#   suite.machine.<variant>  machine_test.gd checks itself: the seven methods, the worked example
#                            (examples/multiply.orv) by run_step and by run_all, the step limit
#                            from project.godot and by ProjectSettings.set_setting, a machine's
#                            lifetime (last reference, Array, Dictionary), a thousand machines
#   suite.classes.<variant>  classes_test.gd checks itself: ClassDB's data of both classes,
#                            TypeProbe absent, str() of an instance, the step limit listed among
#                            the project settings, the editor level; in the editor variants the
#                            engine's API dump first, whose entries of both classes (argument and
#                            return metadata, empty documentation) must be those in
#                            extension_api.expected.json
#   suite.calls.<variant>    calls_test.gd makes dynamic calls with too many arguments and of wrong
#                            types, on an engine class and on the machine; what the engine prints
#                            must be calls.expected.txt
#   suite.too_few.<variant>  the same with too few arguments (too_few.expected.txt), on its own
#                            since not every build survives them
#   suite.exit.<variant>     exit_test.gd under --verbose: nothing orphaned or leaked at exit
# Each expected file holds every variant's lines: a line "@tags: text" belongs to the variants
# with one of those tags (the variant's name, its binding library: bundled or godot_cpp, and its
# engine build: debug for the editor, release for the release template).
set(suite_project "${CMAKE_CURRENT_SOURCE_DIR}/suite")

# What the headless builds print on every start (no renderer; the release template finds no script
# class cache), and what the editor prints of itself while it dumps its API with documentation.
set(suite_engine_lines
    "No renderers available\\."
    "Could not load global script cache\\."
    "Occlusion culling is disabled at build-time\\."
    "Some locales are not properly supported by selected Text Server and are disabled\\."
    "EditorSettings not instantiated yet\\.")
list(JOIN suite_engine_lines "|" suite_engine_lines)
# Any other error or warning line fails a run, where the expected file does not list it, and so
# does anything the engine reports as left over at its exit.
set(suite_forbid
    --forbid "^(ERROR|WARNING|SCRIPT ERROR): (?!(${suite_engine_lines})$)"
    --forbid "[Ll]eaked|Orphan StringName|unclaimed string names|still in use at exit")
# machine_test.gd sets the step limit to a text and to a float, which the plug-in warns about (once
# each: the host's tests count them).
string(CONCAT machine_warnings
    "Project setting \"orvane_vm/run_all/step_limit\" is of type (String|float), not int: "
    "run_all runs without a step limit\\.")
set(machine_forbid
    --forbid "^(ERROR|WARNING|SCRIPT ERROR): (?!(${suite_engine_lines}|${machine_warnings})$)"
    --forbid "[Ll]eaked|Orphan StringName|unclaimed string names|still in use at exit")

foreach(variant IN LISTS ORVANE_ENGINE_VARIANTS)
    if(ORVANE_ENGINE_VARIANT_${variant}_ENGINE STREQUAL ORVANE_GODOT_EDITOR)
        set(engine_build debug)
        set(api_check --api-expect "${suite_project}/extension_api.expected.json")
    else()
        set(engine_build release)
        set(api_check "")
    endif()
    string(REGEX REPLACE "_(debug|release)$" "" binding "${variant}")
    set(tags --expect-tags "${variant},${binding},${engine_build}")

    orvane_add_engine_test(suite.machine PROJECT "${suite_project}" SCRIPT res://machine_test.gd
                           VARIANTS ${variant}
                           ARGS ${machine_forbid}
                                -- ++ --example "${PROJECT_SOURCE_DIR}/examples/multiply.orv")
    orvane_add_engine_test(suite.classes PROJECT "${suite_project}" SCRIPT res://classes_test.gd
                           VARIANTS ${variant} ARGS ${suite_forbid} ${api_check})
    foreach(cases calls|refused too_few|too_few)
        string(REPLACE "|" ";" cases "${cases}")
        list(GET cases 0 run)
        list(GET cases 1 option)
        orvane_add_engine_test(suite.${run} PROJECT "${suite_project}" SCRIPT res://calls_test.gd
                               VARIANTS ${variant}
                               ARGS ${suite_forbid} --expect "${suite_project}/${run}.expected.txt"
                                    ${tags} -- ++ --cases ${option})
    endforeach()
    orvane_add_engine_test(suite.exit PROJECT "${suite_project}" SCRIPT res://exit_test.gd
                           VARIANTS ${variant} ARGS ${suite_forbid} -- --verbose)
endforeach()
