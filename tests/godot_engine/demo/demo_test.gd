extends SceneTree
# The demo's main scene, driven as a user would: a program typed into the editor, the registers
# field filled in, the buttons pressed; what the scene shows is checked. The path of
# examples/multiply.orv comes after `++` on the command line. Every failed check is printed on a
# line starting FAILED; the exit status is then 1.

var _failures := 0


func _initialize() -> void:
	_run()


func _run() -> void:
	var arguments := OS.get_cmdline_user_args()
	if arguments.size() != 1:
		_fail("arguments", "expected the path of multiply.orv after ++, got %s" % [arguments])
		quit(1)
		return
	var multiply := FileAccess.get_file_as_string(arguments[0])
	if multiply.is_empty():
		_fail("multiply.orv", "cannot read %s" % arguments[0])
		quit(1)
		return

	var main_scene: String = ProjectSettings.get_setting("application/run/main_scene", "")
	var scene := load(main_scene) as PackedScene
	if scene == null:
		_fail("main scene", "cannot load '%s'" % main_scene)
		quit(1)
		return
	var demo := scene.instantiate()
	root.add_child(demo)
	await process_frame

	var edit := demo.get_node("%ProgramEdit") as CodeEdit
	var registers_input := demo.get_node("%RegistersInput") as LineEdit
	var step_button := demo.get_node("%StepButton") as Button
	var run_button := demo.get_node("%RunButton") as Button
	var reset_button := demo.get_node("%ResetButton") as Button
	var registers_label := demo.get_node("%RegistersLabel") as Label
	var counter_label := demo.get_node("%CounterLabel") as Label
	var status_label := demo.get_node("%StatusLabel") as Label
	var error_list := demo.get_node("%ErrorList") as ItemList
	var gutter: int = demo.get("error_gutter")

	# It starts with the worked example.
	_expect("default program", edit.text, multiply)
	_expect("default registers", registers_input.text, "0,6,3,0,1")
	_expect("registers at the start", registers_label.text, "0 6 3 0 1")

	# Run: the worked example's result.
	edit.text = multiply
	registers_input.text = "0,6,3,0,1"
	run_button.pressed.emit()
	_expect("registers after Run", registers_label.text, "100 6 0 18 1")
	_expect_prefix("counter after Run", counter_label.text, "Program counter: 100 ")
	_expect("status after Run", status_label.text, "The run ended: the counter left the program.")

	# Reset, then one Step: ZERO /2 with R2 = 3 goes on at position 1, which is line 2.
	reset_button.pressed.emit()
	_expect("registers after Reset", registers_label.text, "0 6 3 0 1")
	_expect("line 1 marked after Reset", edit.is_line_executing(0), true)
	step_button.pressed.emit()
	_expect("registers after Step", registers_label.text, "1 6 3 0 1")
	_expect_prefix("counter after Step", counter_label.text, "Program counter: 1 ")
	_expect("line 2 marked after Step", edit.is_line_executing(1), true)
	_expect("line 1 unmarked after Step", edit.is_line_executing(0), false)

	# A rejected line, typed in: marked in the editor, its text in the list, the program not run.
	edit.text = "ZERO /2\nJMPTO 99"
	edit.set_caret_line(1)
	edit.set_caret_column(0)
	edit.insert_text_at_caret("HALT\n")
	await process_frame
	_expect("error lines", _items_of(error_list), ["Error: Invalid instruction at line 2: {HALT}"])
	_expect("gutter mark of line 2", edit.get_line_gutter_text(1, gutter), "!")
	_expect("gutter mark of line 1", edit.get_line_gutter_text(0, gutter), "")
	_expect("line 2 coloured", edit.get_line_background_color(1).a > 0.0, true)
	_expect("line 1 not coloured", edit.get_line_background_color(0).a > 0.0, false)
	_expect("Run with an error line", run_button.disabled, true)
	run_button.pressed.emit()
	_expect("registers not run", registers_label.text, "0 6 3 0 1")

	# The highlighter: a mnemonic in its colour, a word that is none in the plain one.
	var highlighter := edit.syntax_highlighter
	var plain := edit.get_theme_color(&"font_color")
	_expect("ZERO highlighted", _color_at(highlighter, 0, 0) != plain, true)
	_expect("/2 highlighted", _color_at(highlighter, 0, 5) != plain, true)
	_expect("HALT not highlighted", _color_at(highlighter, 1, 0), plain)

	# A program that never ends runs a budget per frame and stops when asked.
	edit.text = "JMP -1"
	registers_input.text = "0"
	run_button.pressed.emit()
	for frame in 3:
		await process_frame
	_expect_prefix("status while running", status_label.text, "Running")
	_expect("Run button while running", run_button.text, "Stop")
	run_button.pressed.emit()
	await process_frame
	_expect_prefix("status after Stop", status_label.text, "Stopped")
	_expect("registers after Stop", registers_label.text, "0")
	_expect("error lines of JMP -1", _items_of(error_list), [])

	demo.queue_free()
	await process_frame
	quit(1 if _failures > 0 else 0)


func _items_of(list: ItemList) -> Array:
	var items := []
	for index in list.item_count:
		items.append(list.get_item_text(index))
	return items


func _color_at(highlighter: SyntaxHighlighter, line: int, column: int) -> Color:
	var colors := highlighter.get_line_syntax_highlighting(line)
	var color := Color.TRANSPARENT
	var from := -1
	for start: int in colors:
		if start <= column and start > from:
			from = start
			color = colors[start]["color"]
	return color


func _expect(check: String, got: Variant, expected: Variant) -> void:
	if typeof(got) != typeof(expected) or got != expected:
		_fail(check, "got %s, expected %s" % [var_to_str(got), var_to_str(expected)])


func _expect_prefix(check: String, got: String, prefix: String) -> void:
	if not got.begins_with(prefix):
		_fail(check, "got %s, expected it to start with %s" % [var_to_str(got), var_to_str(prefix)])


func _fail(check: String, detail: String) -> void:
	_failures += 1
	printerr("FAILED: %s: %s" % [check, detail])
