extends MarginContainer
## The register machine at work: edit a program, give the registers their starting values, then
## Step through it or Run it, and watch the registers and the program counter. Every text the
## machine returns is shown as it came.
##
## Editing the program, the registers or the size loads them into the machine again (Reset does
## the same), so the error lines always belong to the program in the editor. Run spends a budget
## of steps per frame through the project setting orvane_vm/run_all/step_limit, so a program that
## never ends (`JMP -1`) keeps running without freezing the window, until Stop or Reset.

## Steps that one call of run_all may take: one call per frame while a run goes on.
const STEPS_PER_FRAME := 100000
## The registers made for a size of 0 (as many as the program names) are capped at this many.
const MAX_AUTOMATIC_SIZE := 1024
const ERROR_LINE_COLOR := Color(0.9, 0.2, 0.2, 0.25)
const ERROR_MARK_COLOR := Color(1.0, 0.4, 0.4)
const NO_COLOR := Color(0, 0, 0, 0)

## The gutter beside the line numbers that marks the lines the machine rejected.
var error_gutter := -1

var _machine := OrvaneVirtualMachine.new()
var _running := false
## What the machine was last loaded with (the editor's text, the registers field, the size).
var _loaded_source := ""
var _loaded_registers := ""
var _loaded_size := -1
## Loaded without error lines and with valid registers: positions are source lines minus one.
var _runnable := false
## Error text of each rejected line, by line index.
var _line_errors: Dictionary[int, String] = {}

var _line_number := RegEx.create_from_string("at line ([0-9]+):")
var _register_operand := RegEx.create_from_string("(?:^|\\s)/([0-9]+)")

@onready var _program_edit: CodeEdit = %ProgramEdit
@onready var _registers_input: LineEdit = %RegistersInput
@onready var _size_input: SpinBox = %SizeInput
@onready var _step_button: Button = %StepButton
@onready var _run_button: Button = %RunButton
@onready var _reset_button: Button = %ResetButton
@onready var _registers_label: Label = %RegistersLabel
@onready var _counter_label: Label = %CounterLabel
@onready var _status_label: Label = %StatusLabel
@onready var _returned_label: Label = %ReturnedLabel
@onready var _error_list: ItemList = %ErrorList


func _ready() -> void:
	ProjectSettings.set_setting("orvane_vm/run_all/step_limit", STEPS_PER_FRAME)
	error_gutter = _program_edit.get_gutter_count()
	_program_edit.add_gutter(error_gutter)
	_program_edit.set_gutter_name(error_gutter, "errors")
	_program_edit.set_gutter_type(error_gutter, TextEdit.GUTTER_TYPE_STRING)
	_program_edit.set_gutter_width(error_gutter, 16)
	_program_edit.set_tooltip_request_func(_tooltip_for_word)

	_program_edit.text_changed.connect(_on_input_changed)
	_program_edit.text_set.connect(_on_input_changed)
	_registers_input.text_changed.connect(_on_input_changed.unbind(1))
	_size_input.value_changed.connect(_on_input_changed.unbind(1))
	_step_button.pressed.connect(_on_step_pressed)
	_run_button.pressed.connect(_on_run_pressed)
	_reset_button.pressed.connect(_reset)
	_error_list.item_selected.connect(_on_error_selected)
	set_process(false)
	_reset()


func _process(_delta: float) -> void:
	_run_budget()


func _on_input_changed() -> void:
	# The editor reports typing at the end of the frame; by then Step or Run may already have
	# loaded the new text.
	if _inputs_changed():
		_reset()


func _on_step_pressed() -> void:
	if _inputs_changed():
		_reset()
	if _running:
		_stop()
	if not _runnable:
		return
	var line := _machine.get_program_counter() + 1
	var text := _machine.run_step()
	_show_returned("run_step", text)
	if text.is_empty():
		_status_label.text = "Ran line %d." % line
	else:
		_status_label.text = text
	_show_machine()


func _on_run_pressed() -> void:
	if _running:
		_stop()
		_status_label.text = "Stopped with the counter at %d; Step or Run go on from there." \
				% _machine.get_program_counter()
		return
	if _inputs_changed():
		_reset()
	if not _runnable:
		return
	_running = true
	_run_button.text = "Stop"
	set_process(true)
	# The first budget runs at once: a short program has ended when the button returns.
	_run_budget()


func _run_budget() -> void:
	var text := _machine.run_all()
	_show_returned("run_all", text)
	if text.begins_with("Step limit reached"):
		_status_label.text = "Running… (Stop pauses, Reset starts again)"
	else:
		_stop()
		if text.is_empty():
			_status_label.text = "The run ended: the counter left the program."
		else:
			_status_label.text = text
	_show_machine()


func _stop() -> void:
	_running = false
	_run_button.text = "Run"
	set_process(false)


## Loads the editor's program and the registers into the machine, marks the rejected lines and
## shows the machine as it starts.
func _reset() -> void:
	_stop()
	_loaded_source = _program_edit.text
	_loaded_registers = _registers_input.text
	_loaded_size = int(_size_input.value)
	_returned_label.text = ""

	var errors := _machine.parse_source_code(_loaded_source)
	_mark_errors(errors)

	var values := PackedInt32Array()
	var bad_value := _parse_values(_loaded_registers, values)
	var register_text := ""
	if bad_value.is_empty():
		register_text = _machine.set_registers(_register_count(values), values)
		_show_returned("set_registers", register_text)

	_runnable = errors.is_empty() and bad_value.is_empty() and register_text.is_empty()
	_step_button.disabled = not _runnable
	_run_button.disabled = not _runnable
	if not bad_value.is_empty():
		_status_label.text = "Registers: \"%s\" is not a 32-bit integer." % bad_value
	elif not register_text.is_empty():
		_status_label.text = register_text
	elif not errors.is_empty():
		_status_label.text = "%d line%s rejected (marked in red): fix %s to run the program." \
				% [errors.size(), "" if errors.size() == 1 else "s", "it" if errors.size() == 1 else "them"]
	else:
		_status_label.text = "Ready: %d steps. Step runs the step at the counter, Run goes on to the end." \
				% _machine.get_program_size()
	_show_machine()


func _inputs_changed() -> bool:
	return _program_edit.text != _loaded_source or _registers_input.text != _loaded_registers \
			or int(_size_input.value) != _loaded_size


## Reads the comma-separated values into `values`; returns the first one that is not a 32-bit
## integer, or "" when all are.
func _parse_values(text: String, values: PackedInt32Array) -> String:
	if text.strip_edges().is_empty():
		return ""
	for part in text.split(","):
		var value := part.strip_edges()
		if not value.is_valid_int() or value.lstrip("+-").length() > 10 \
				or value.to_int() < -2147483648 or value.to_int() > 2147483647:
			return value
		values.append(value.to_int())
	return ""


## The size field, or with 0 there, enough registers for the values and for every register the
## program names.
func _register_count(values: PackedInt32Array) -> int:
	if _loaded_size > 0:
		return _loaded_size
	var count := maxi(values.size(), 1)
	for found in _register_operand.search_all(_loaded_source):
		var number := found.get_string(1).lstrip("0")
		if number.length() > 4:
			return MAX_AUTOMATIC_SIZE
		count = maxi(count, number.to_int() + 1)
	return mini(count, MAX_AUTOMATIC_SIZE)


func _mark_errors(errors: PackedStringArray) -> void:
	for line in _line_errors:
		if line < _program_edit.get_line_count():
			_program_edit.set_line_gutter_text(line, error_gutter, "")
			_program_edit.set_line_background_color(line, NO_COLOR)
	_line_errors.clear()
	_error_list.clear()
	for error in errors:
		_error_list.add_item(error)
		var found := _line_number.search(error)
		if found == null:
			continue  # a text about the whole program (memory ran out)
		var line := found.get_string(1).to_int() - 1
		_error_list.set_item_metadata(_error_list.item_count - 1, line)
		if line < 0 or line >= _program_edit.get_line_count():
			continue
		_line_errors[line] = error
		_program_edit.set_line_gutter_text(line, error_gutter, "!")
		_program_edit.set_line_gutter_item_color(line, error_gutter, ERROR_MARK_COLOR)
		_program_edit.set_line_background_color(line, ERROR_LINE_COLOR)


func _on_error_selected(index: int) -> void:
	var line: Variant = _error_list.get_item_metadata(index)
	if line is int and line < _program_edit.get_line_count():
		_program_edit.set_caret_line(line)
		_program_edit.set_caret_column(0)
		_program_edit.grab_focus()


func _tooltip_for_word(_word: String) -> String:
	var line := _program_edit.get_line_column_at_pos(
			Vector2i(_program_edit.get_local_mouse_position())).y
	return _line_errors.get(line, "")


func _show_returned(method: String, text: String) -> void:
	_returned_label.text = "%s() returned \"%s\"" % [method, text]


func _show_machine() -> void:
	var registers := _machine.get_registers()
	var parts := PackedStringArray()
	for value in registers:
		parts.append(str(value))
	_registers_label.text = " ".join(parts)

	var counter := _machine.get_program_counter()
	var size := _machine.get_program_size()
	_program_edit.clear_executing_lines()
	if not _runnable:
		_counter_label.text = "Program counter: %d" % counter
	elif counter >= 0 and counter < size:
		# Without error lines, position p holds source line p + 1.
		_counter_label.text = "Program counter: %d (line %d runs next)" % [counter, counter + 1]
		_program_edit.set_line_as_executing(counter, true)
	else:
		_counter_label.text = "Program counter: %d (outside the program of %d steps)" % [counter, size]
