extends SceneTree
# Dynamic calls that the engine may refuse (too many arguments, too few, an argument of the wrong
# type), made as an untyped script makes them: on an untyped value, by call() and by callv(). The
# same kinds of call on one of the engine's own classes (RandomNumberGenerator.randi_range) come
# first as the reference of what the engine does with them. A refused call stops the function that
# made it with the engine's error line, which a script cannot see: so this script only prints, and
# the test compares the printing with calls.expected.txt. Each case prints its call, then what the
# engine printed while it ran, then what the call gave (or that it stopped its caller) and the
# state of the object after it.
# Options after `++`: --cases refused (every kind but too few) or --cases too_few (calls with too
# few arguments, which a build that lets them through may not survive: a run of their own).

const START_LINE := "calls: start"
const END_LINE := "calls: end"
const SOURCE := "SET 5 /1"

# Each case: what it calls, and the call on an untyped value o.
var reference_cases := {
	"refused": [
		["too many: randi_range(4, 4, 9)", func(o): return [o.randi_range(4, 4, 9)]],
		["too many: call(\"randi_range\", 4, 4, 9)", func(o): return [o.call("randi_range", 4, 4, 9)]],
		["too many: callv(\"randi_range\", [4, 4, 9])", func(o): return [o.callv("randi_range", [4, 4, 9])]],
		["wrong type: randi_range(\"4\", 4)", func(o): return [o.randi_range("4", 4)]],
		["wrong type: callv(\"randi_range\", [[], 4])", func(o): return [o.callv("randi_range", [[], 4])]],
		["converted: randi_range(4.0, 4)", func(o): return [o.randi_range(4.0, 4)]],
	],
	"too_few": [
		["too few: randi_range(4)", func(o): return [o.randi_range(4)]],
		["too few: call(\"randi_range\", 4)", func(o): return [o.call("randi_range", 4)]],
		["too few: callv(\"randi_range\", [])", func(o): return [o.callv("randi_range", [])]],
	],
}
var machine_cases := {
	"refused": [
		["too many: set_registers(3, [1, 2], 5)", func(o): return [o.set_registers(3, PackedInt32Array([1, 2]), 5)]],
		["too many: run_step(1)", func(o): return [o.run_step(1)]],
		["too many: get_program_counter(0, 0)", func(o): return [o.get_program_counter(0, 0)]],
		["too many: call(\"run_all\", 1)", func(o): return [o.call("run_all", 1)]],
		["too many: callv(\"parse_source_code\", [\"CLR /1\", 2])",
				func(o): return [o.callv("parse_source_code", ["CLR /1", 2])]],
		["wrong type: set_registers(\"3\", [1, 2])", func(o): return [o.set_registers("3", PackedInt32Array([1, 2]))]],
		["wrong type: set_registers(3, \"1, 2\")", func(o): return [o.set_registers(3, "1, 2")]],
		["wrong type: parse_source_code(5)", func(o): return [o.parse_source_code(5)]],
		["wrong type: parse_source_code(null)", func(o): return [o.parse_source_code(null)]],
		["wrong type: call(\"set_registers\", 3, {})", func(o): return [o.call("set_registers", 3, {})]],
		["wrong type: callv(\"set_registers\", [[1], [1]])",
				func(o): return [o.callv("set_registers", [PackedInt32Array([1]), PackedInt32Array([1])])]],
		["converted: set_registers(2.9, [4])", func(o): return [o.set_registers(2.9, PackedInt32Array([4]))]],
		["converted: set_registers(true, [4])", func(o): return [o.set_registers(true, PackedInt32Array([4]))]],
		["converted: set_registers(3, Array [4, 5])", func(o): return [o.set_registers(3, [4, 5])]],
		["converted: parse_source_code(&\"CLR /1\")", func(o): return [o.parse_source_code(&"CLR /1")]],
	],
	"too_few": [
		["too few: set_registers(3)", func(o): return [o.set_registers(3)]],
		["too few: set_registers()", func(o): return [o.set_registers()]],
		["too few: parse_source_code()", func(o): return [o.parse_source_code()]],
		["too few: call(\"set_registers\", 3)", func(o): return [o.call("set_registers", 3)]],
		["too few: callv(\"set_registers\", [])", func(o): return [o.callv("set_registers", [])]],
	],
}


func _initialize() -> void:
	var arguments := OS.get_cmdline_user_args()
	if arguments.size() != 2 or arguments[0] != "--cases" or not machine_cases.has(arguments[1]):
		printerr("calls_test: expected `++ --cases refused|too_few`, got %s" % [arguments])
		quit(2)
		return
	var cases: String = arguments[1]
	print(START_LINE)
	print("reference: RandomNumberGenerator")
	if cases == "too_few" and not OS.is_debug_build():
		# The release template ends the process at the first of them (it reads the method's
		# default arguments at index -1).
		print("(not run: the release template ends the process on them)")
	else:
		for row in reference_cases[cases]:
			_run_case(row, _new_generator(), _generator_state)
	print("OrvaneVirtualMachine")
	for row in machine_cases[cases]:
		_run_case(row, _new_machine(), _machine_state)
	print(END_LINE)
	quit(0)


func _run_case(row: Array, object: Object, state: Callable) -> void:
	print("case ", row[0])
	var before: String = state.call(object)
	var result: Variant = row[1].call(object)
	if result == null:
		print("  stopped its caller")
	else:
		print("  gave ", var_to_str(result[0]).replace("\n", " "))
	var after: String = state.call(object)
	print("  ", "unchanged" if after == before else after)


func _new_generator() -> RandomNumberGenerator:
	var generator := RandomNumberGenerator.new()
	generator.seed = 1
	return generator


func _generator_state(generator: RandomNumberGenerator) -> String:
	return "state %d" % generator.state


func _new_machine() -> OrvaneVirtualMachine:
	var vm := OrvaneVirtualMachine.new()
	vm.set_registers(2, PackedInt32Array([0, 7]))
	vm.parse_source_code(SOURCE)
	return vm


func _machine_state(vm: OrvaneVirtualMachine) -> String:
	return "registers %s, %d steps" % [var_to_str(vm.get_registers()), vm.get_program_size()]
