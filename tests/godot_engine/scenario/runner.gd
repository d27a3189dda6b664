extends SceneTree
# Runs the scenario (res://scenario.txt) in the engine. Every step prints itself as written, then
# the engine prints its own error lines while the step runs, then the step prints "= " and what it
# gave, in the one format that host_runner.cpp prints as well:
#   null, true, 5, "text" (with \\ \" \n \t \r escaped), PackedInt32Array([1, 2]),
#   PackedStringArray(["a"]), <Class> for an object, Type(str) for anything else;
# an instance id after "#" in a result reads "#ID". A dynamic call goes through Object.callv,
# which prints the engine's error line for a refused call and gives null.
# Options after `++`: --root DIR (the folder text_of() paths are relative to), --only SECTION,
# --leave-out SECTION. A step that cannot be read ends the run with exit status 2.

const START_LINE := "--- scenario ---"
const END_LINE := "--- end ---"

var _objects := {}  # name -> the object made by a step
var _root := "."
var _only := ""
var _leave_out := ""

# The step being read, where the reading is, and the first reading error.
var _text := ""
var _at := 0
var _error := ""


func _initialize() -> void:
	quit(_run())


func _run() -> int:
	var arguments := OS.get_cmdline_user_args()
	for i in range(0, arguments.size(), 2):
		var option := arguments[i]
		if i + 1 >= arguments.size() or not option in ["--root", "--only", "--leave-out"]:
			printerr("scenario: unknown option '%s'" % option)
			return 2
		match option:
			"--root":
				_root = arguments[i + 1]
			"--only":
				_only = arguments[i + 1]
			"--leave-out":
				_leave_out = arguments[i + 1]
	var data := FileAccess.get_file_as_string("res://scenario.txt")
	if data.is_empty():
		printerr("scenario: cannot read res://scenario.txt")
		return 2
	print(START_LINE)
	var section := ""
	var number := 0
	for line in data.split("\n"):
		number += 1
		line = line.trim_suffix("\r")
		# Comments, blank lines and (indented) expected printing are no steps.
		if line.strip_edges().is_empty() or line.begins_with("#") or line.begins_with(" "):
			continue
		if line.begins_with("[section ") and line.ends_with("]"):
			section = line.trim_prefix("[section ").trim_suffix("]")
			continue
		if (_only != "" and section != _only) or (_leave_out != "" and section == _leave_out):
			continue
		print(line)
		_run_step(line)
		if _error != "":
			printerr("scenario.txt:%d: %s" % [number, _error])
			return 2
	print(END_LINE)
	return 0


func _run_step(p_line: String) -> void:
	_text = p_line
	_at = 0
	var first := _name()
	if _eat("="):  # name = Class.new()
		var class_name_text := _name()
		if not (_eat(".") and _name() == "new" and _eat("(") and _eat(")") and _at_end()):
			_fail("expected NAME = CLASS.new()")
			return
		var made: Variant = ClassDB.instantiate(class_name_text)
		_objects[first] = made
		_print_result(made)
	elif _eat("."):  # name.method(arguments): a dynamic call
		var method := _name()
		if method.is_empty() or not _eat("("):
			_fail("expected NAME.METHOD(ARGUMENTS)")
			return
		var arguments := _list(")")
		if _error != "" or not _at_end():
			_fail(_error if _error != "" else "unexpected text after the call")
			return
		var target: Variant = _objects.get(first)
		if typeof(target) != TYPE_OBJECT:
			_fail("no object named '%s'" % first)
			return
		_print_result(target.callv(method, arguments))
	elif _eat("("):  # str(object), get_class(object), is_class(object, "Class")
		var arguments := _list(")")
		if _error != "" or not _at_end():
			_fail(_error if _error != "" else "unexpected text after the step")
			return
		if arguments.is_empty() or typeof(arguments[0]) != TYPE_OBJECT:
			_fail("%s needs an object first" % first)
			return
		var object: Object = arguments[0]
		match [first, arguments.size()]:
			["str", 1]:
				_print_result(str(object))
			["get_class", 1]:
				_print_result(object.get_class())
			["is_class", 2]:
				_print_result(object.is_class(arguments[1]))
			_:
				_fail("unknown step '%s' with %d arguments" % [first, arguments.size()])
	else:
		_fail("not a step")


func _print_result(p_value: Variant) -> void:
	var text := _show(p_value)
	for object: Object in _objects.values():
		if object != null:
			text = _without_id(text, object.get_instance_id())
	print("= " + text)


# "#<id>" (not followed by another digit) becomes "#ID".
func _without_id(p_text: String, p_id: int) -> String:
	var needle := "#" + str(p_id)
	var result := ""
	var from := 0
	while true:
		var found := p_text.find(needle, from)
		if found < 0:
			break
		var after := found + needle.length()
		var digit_follows := after < p_text.length() and p_text[after] >= "0" and p_text[after] <= "9"
		result += p_text.substr(from, found - from) + (needle if digit_follows else "#ID")
		from = after
	return result + p_text.substr(from)


func _show(p_value: Variant) -> String:
	match typeof(p_value):
		TYPE_NIL:
			return "null"
		TYPE_BOOL:
			return "true" if p_value else "false"
		TYPE_INT:
			return str(p_value)
		TYPE_STRING:
			return _quote(p_value)
		TYPE_PACKED_INT32_ARRAY:
			var parts := PackedStringArray()
			for element: int in p_value:
				parts.append(str(element))
			return "PackedInt32Array([" + ", ".join(parts) + "])"
		TYPE_PACKED_STRING_ARRAY:
			var parts := PackedStringArray()
			for element: String in p_value:
				parts.append(_quote(element))
			return "PackedStringArray([" + ", ".join(parts) + "])"
		TYPE_OBJECT:
			return "null" if p_value == null else "<" + (p_value as Object).get_class() + ">"
	return type_string(typeof(p_value)) + "(" + str(p_value) + ")"


func _quote(p_text: String) -> String:
	var escaped := p_text.replace("\\", "\\\\").replace("\"", "\\\"").replace("\n", "\\n")
	return "\"" + escaped.replace("\t", "\\t").replace("\r", "\\r") + "\""


# --- Reading a step ---


func _fail(p_message: String) -> void:
	if _error.is_empty():
		_error = "%s (at column %d)" % [p_message, _at + 1]


func _skip_spaces() -> void:
	while _at < _text.length() and _text[_at] == " ":
		_at += 1


func _at_end() -> bool:
	_skip_spaces()
	return _at == _text.length()


func _eat(p_token: String) -> bool:
	_skip_spaces()
	if _text.substr(_at, p_token.length()) == p_token:
		_at += p_token.length()
		return true
	return false


static func _is_digit(p_char: String) -> bool:
	return p_char >= "0" and p_char <= "9"


static func _is_name_char(p_char: String) -> bool:
	return (
		_is_digit(p_char) or p_char == "_" or (p_char >= "a" and p_char <= "z")
		or (p_char >= "A" and p_char <= "Z")
	)


func _name() -> String:
	_skip_spaces()
	var start := _at
	while _at < _text.length() and _is_name_char(_text[_at]):
		_at += 1
	return _text.substr(start, _at - start)


# Values up to p_close, separated by commas; p_close is eaten.
func _list(p_close: String) -> Array:
	var items := []
	if _eat(p_close):
		return items
	while _error.is_empty():
		items.append(_value())
		if _eat(p_close):
			return items
		if not _eat(","):
			_fail("expected ',' or '%s'" % p_close)
	return items


func _value() -> Variant:
	_skip_spaces()
	var next := _text[_at] if _at < _text.length() else ""
	if next == "\"":
		return _string()
	if next == "[":
		_at += 1
		return _list("]")
	if next == "-" or _is_digit(next):
		return _number()
	var word := _name()
	match word:
		"true":
			return true
		"false":
			return false
		"null":
			return null
		"PackedInt32Array":
			var packed := PackedInt32Array()
			if not (_eat("(") and _eat("[")):
				_fail("expected PackedInt32Array([INTEGERS])")
				return packed
			for item: Variant in _list("]"):
				if typeof(item) != TYPE_INT:
					_fail("a PackedInt32Array holds integers only")
				packed.append(item)
			if not _eat(")"):
				_fail("expected ')'")
			return packed
		"text_of":
			if not _eat("("):
				_fail("expected text_of(\"PATH\")")
				return null
			var path: Variant = _value()
			if typeof(path) != TYPE_STRING or not _eat(")"):
				_fail("expected text_of(\"PATH\")")
				return null
			var text := FileAccess.get_file_as_string(_root.path_join(path))
			if FileAccess.get_open_error() != OK:
				_fail("cannot read '%s'" % _root.path_join(path))
			return text
		"":
			_fail("expected a value")
			return null
	if not _objects.has(word):
		_fail("no object named '%s'" % word)
		return null
	return _objects[word]


func _number() -> Variant:
	var start := _at
	if _text[_at] == "-":
		_at += 1
	while _at < _text.length() and (_is_digit(_text[_at]) or _text[_at] == "."):
		_at += 1
	var digits := _text.substr(start, _at - start)
	if not digits.is_valid_int() and not digits.is_valid_float():
		_fail("not a number: '%s'" % digits)
	return digits.to_float() if digits.contains(".") else digits.to_int()


func _string() -> String:
	var result := ""
	_at += 1  # the opening quote
	while _at < _text.length():
		var next := _text[_at]
		_at += 1
		if next == "\"":
			return result
		if next != "\\":
			result += next
			continue
		var escaped := _text[_at] if _at < _text.length() else ""
		_at += 1
		match escaped:
			"n":
				result += "\n"
			"t":
				result += "\t"
			"r":
				result += "\r"
			"\\", "\"":
				result += escaped
			_:
				_fail("unknown escape '\\%s'" % escaped)
				return result
	_fail("unterminated text")
	return result
