extends RefCounted
# What the suite's self-checking scripts share. A check compares what the engine gave with what is
# expected, value and type alike; a failed one prints
#   FAILED <group>: <check>: <what differed>
# A group is a function that returns true at its end: one that does not (a script error stopped
# it) fails as a whole. The closing line counts the checks; finish() gives the exit status.

var _group := ""
var _passed := 0
var _failed := 0


# Runs one group of checks.
func group(name: String, checks: Callable) -> void:
	_group = name
	print("group: ", name)
	var finished: Variant = checks.call()
	if not (finished is bool and finished):
		fail("the group", "it stopped before its end (see the script error above)")
	_group = ""


func expect(check: String, got: Variant, expected: Variant) -> bool:
	if typeof(got) == typeof(expected) and got == expected:
		_passed += 1
		return true
	fail(check, "got %s, expected %s" % [show(got), show(expected)])
	return false


func expect_true(check: String, condition: bool, what: String = "") -> bool:
	if condition:
		_passed += 1
		return true
	fail(check, what if what != "" else "false")
	return false


func fail(check: String, what: String) -> void:
	_failed += 1
	print("FAILED %s: %s: %s" % [_group, check, what])


# A value as GDScript writes it, with its type (PackedInt32Array(1, 2), "text", 5).
static func show(value: Variant) -> String:
	return var_to_str(value).replace("\n", " ")


# Prints the closing line and gives the exit status: 0 when every check passed.
func finish(suite: String) -> int:
	print("%s: %d checks, %d failed" % [suite, _passed + _failed, _failed])
	return 0 if _failed == 0 else 1
