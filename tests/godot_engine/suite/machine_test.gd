extends SceneTree
# The machine as a game script uses it: the seven methods, the worked example (examples/multiply.orv,
# whose path comes after `++ --example`) step by step and by run_all, the step limit from
# project.godot and from ProjectSettings.set_setting, and a machine's lifetime. Every call here is a
# typed call on an OrvaneVirtualMachine; refused calls are calls_test.gd's.

const Checks := preload("res://checks.gd")
const STEP_LIMIT := "orvane_vm/run_all/step_limit"
const EXAMPLE_REGISTERS := [0, 6, 3, 0, 1]
# The registers after each step of the worked example from EXAMPLE_REGISTERS (17 steps).
const EXAMPLE_TRACE := [
	[1, 6, 3, 0, 1], [3, 6, 3, 0, 1], [4, 6, 3, 6, 1], [5, 6, 2, 6, 1], [0, 6, 2, 6, 1],
	[1, 6, 2, 6, 1], [3, 6, 2, 6, 1], [4, 6, 2, 12, 1], [5, 6, 1, 12, 1], [0, 6, 1, 12, 1],
	[1, 6, 1, 12, 1], [3, 6, 1, 12, 1], [4, 6, 1, 18, 1], [5, 6, 0, 18, 1], [0, 6, 0, 18, 1],
	[2, 6, 0, 18, 1], [100, 6, 0, 18, 1],
]
const EXAMPLE_END := [100, 6, 0, 18, 1]

var checks := Checks.new()
var example := ""


func _initialize() -> void:
	var arguments := OS.get_cmdline_user_args()
	if arguments.size() != 2 or arguments[0] != "--example":
		printerr("machine_test: expected `++ --example PATH`, got %s" % [arguments])
		quit(2)
		return
	example = FileAccess.get_file_as_string(arguments[1])
	if example.is_empty():
		printerr("machine_test: cannot read %s" % arguments[1])
		quit(2)
		return
	checks.group("a new machine", _new_machine)
	checks.group("set_registers", _set_registers)
	checks.group("parse_source_code", _parse_source_code)
	checks.group("run_step and run_all texts", _run_texts)
	checks.group("the worked example by run_step", _example_by_run_step)
	checks.group("the step limit from project.godot", _step_limit_from_project)
	checks.group("the worked example by run_all", _example_by_run_all)
	checks.group("the step limit by ProjectSettings.set_setting", _step_limit_by_set_setting)
	checks.group("a machine's lifetime", _lifetime)
	checks.group("many machines", _many_machines)
	quit(checks.finish("machine_test"))


static func registers(values: Array) -> PackedInt32Array:
	return PackedInt32Array(values)


func example_machine() -> OrvaneVirtualMachine:
	var vm := OrvaneVirtualMachine.new()
	checks.expect("set_registers of the example", vm.set_registers(5, registers(EXAMPLE_REGISTERS)), "")
	checks.expect("parse_source_code of the example", vm.parse_source_code(example), PackedStringArray())
	return vm


func _new_machine() -> bool:
	var vm := OrvaneVirtualMachine.new()
	checks.expect("get_registers", vm.get_registers(), PackedInt32Array())
	checks.expect("get_program_counter", vm.get_program_counter(), 0)
	checks.expect("get_program_size", vm.get_program_size(), 0)
	checks.expect("run_step", vm.run_step(), "No program is compiled to run.")
	checks.expect("run_all", vm.run_all(), "Registers are not set.")
	vm.parse_source_code("CLR /1")
	checks.expect("run_step with a program", vm.run_step(), "Registers are not set.")
	return true


func _set_registers() -> bool:
	var vm := OrvaneVirtualMachine.new()
	checks.expect("a size and fewer values", vm.set_registers(4, registers([1])), "")
	checks.expect("the registers", vm.get_registers(), registers([1, 0, 0, 0]))
	checks.expect("the counter", vm.get_program_counter(), 1)
	checks.expect("more values than registers", vm.set_registers(2, registers([7, 8, 9])), "")
	checks.expect("the extra values dropped", vm.get_registers(), registers([7, 8]))
	checks.expect("no values", vm.set_registers(3, PackedInt32Array()), "")
	checks.expect("all zero", vm.get_registers(), registers([0, 0, 0]))
	checks.expect("the ends of 32 bits", vm.set_registers(2, registers([-2147483648, 2147483647])), "")
	checks.expect("kept as given", vm.get_registers(), registers([-2147483648, 2147483647]))
	for size in [0, -1, -2147483648]:
		checks.expect("size %d" % size, vm.set_registers(size, registers([5])), "Size must be one or higher")
		checks.expect("size %d leaves the registers" % size, vm.get_registers(), registers([-2147483648, 2147483647]))
	return true


func _parse_source_code() -> bool:
	var vm := OrvaneVirtualMachine.new()
	vm.set_registers(3, registers([0, 4, 9]))
	var errors := vm.parse_source_code("set 5 /1\nHALT\n  add /1 /1 /2  \nJMP\nmov /1 x")
	checks.expect("one error line per rejected line, in order", errors, PackedStringArray([
		"Error: Invalid instruction at line 2: {HALT}",
		"Error: Invalid arguments at line 4: {JMP}",
		"Error: Invalid arguments at line 5: {MOV /1 X}",
	]))
	checks.expect("the steps of the accepted lines", vm.get_program_size(), 2)
	checks.expect("the registers untouched", vm.get_registers(), registers([0, 4, 9]))
	checks.expect("a clean text", vm.parse_source_code("SET 5 /1\nADD /1 /1 /2"), PackedStringArray())
	checks.expect("its steps", vm.get_program_size(), 2)
	checks.expect("run_all", vm.run_all(), "")
	checks.expect("the registers after it", vm.get_registers(), registers([2, 5, 10]))
	checks.expect("the counter after it", vm.get_program_counter(), 2)
	return true


func _run_texts() -> bool:
	var vm := OrvaneVirtualMachine.new()
	vm.parse_source_code("DIV /1 /2 /1\nCLR /9")
	vm.set_registers(3, registers([0, 8, 0]))
	var division := "Execution failed at line: 1 with error: Dividing by zero! Check register: 2"
	checks.expect("run_step of a failing step", vm.run_step(), division)
	checks.expect("the same again", vm.run_step(), division)
	checks.expect("run_all of it", vm.run_all(), division)
	checks.expect("nothing changed", vm.get_registers(), registers([0, 8, 0]))
	vm.set_registers(3, registers([1, 8, 2]))
	var outside := "Execution failed at line: 2 with error: Pointing outside register memory at /9"
	checks.expect("run_step outside the registers", vm.run_step(), outside)
	checks.expect("the counter stays on it", vm.get_program_counter(), 1)
	for counter in [2, -1, 2147483647]:
		vm.set_registers(3, registers([counter]))
		checks.expect("run_step at %d" % counter, vm.run_step(),
				"Program counter pointing outside program scope: %d" % counter)
		checks.expect("run_all at %d" % counter, vm.run_all(), "")
	return true


func _example_by_run_step() -> bool:
	var vm := example_machine()
	checks.expect("its steps", vm.get_program_size(), 6)
	checks.expect("its registers", vm.get_registers(), registers(EXAMPLE_REGISTERS))
	var counter := 0
	for step in EXAMPLE_TRACE.size():
		checks.expect("counter before step %d" % (step + 1), vm.get_program_counter(), counter)
		checks.expect("run_step %d" % (step + 1), vm.run_step(), "")
		checks.expect("registers after step %d" % (step + 1), vm.get_registers(), registers(EXAMPLE_TRACE[step]))
		counter = EXAMPLE_TRACE[step][0]
	checks.expect("the counter at the end", vm.get_program_counter(), 100)
	checks.expect("run_step past the end", vm.run_step(), "Program counter pointing outside program scope: 100")
	checks.expect("the registers at the end", vm.get_registers(), registers(EXAMPLE_END))
	return true


# project.godot sets the limit to 5: the worked example's 17 steps take four calls.
func _step_limit_from_project() -> bool:
	checks.expect("the setting", ProjectSettings.get_setting(STEP_LIMIT), 5)
	var vm := example_machine()
	for n in 3:
		checks.expect("run_all %d" % (n + 1), vm.run_all(), "Step limit reached after 5 steps.")
		checks.expect("registers after run_all %d" % (n + 1), vm.get_registers(), registers(EXAMPLE_TRACE[n * 5 + 4]))
	checks.expect("run_all 4 ends the run", vm.run_all(), "")
	checks.expect("the registers at the end", vm.get_registers(), registers(EXAMPLE_END))
	return true


func _example_by_run_all() -> bool:
	ProjectSettings.set_setting(STEP_LIMIT, 0)
	var vm := example_machine()
	checks.expect("run_all", vm.run_all(), "")
	checks.expect("the registers", vm.get_registers(), registers(EXAMPLE_END))
	checks.expect("the counter", vm.get_program_counter(), 100)
	checks.expect("run_all again", vm.run_all(), "")
	checks.expect("nothing more ran", vm.get_registers(), registers(EXAMPLE_END))
	ProjectSettings.set_setting(STEP_LIMIT, 5)
	return true


func _step_limit_by_set_setting() -> bool:
	# A limit, and the registers after the first run_all of the worked example under it.
	var limits := [
		[3, "Step limit reached after 3 steps.", EXAMPLE_TRACE[2]],
		[16, "Step limit reached after 16 steps.", EXAMPLE_TRACE[15]],
		[17, "", EXAMPLE_END],  # the run ends within its budget
		[1000, "", EXAMPLE_END],
		[0, "", EXAMPLE_END],  # no limit
		[-4, "", EXAMPLE_END],  # no limit
		["10", "", EXAMPLE_END],  # not an integer: no limit
		[2.5, "", EXAMPLE_END],  # not an integer: no limit
	]
	for row in limits:
		ProjectSettings.set_setting(STEP_LIMIT, row[0])
		var vm := example_machine()
		var limit := Checks.show(row[0])
		checks.expect("limit %s: run_all" % limit, vm.run_all(), row[1])
		checks.expect("limit %s: registers" % limit, vm.get_registers(), registers(row[2]))

	# Resuming: run_all goes on where the last one stopped, until the run ends.
	ProjectSettings.set_setting(STEP_LIMIT, 3)
	var vm := example_machine()
	var texts := PackedStringArray()
	for n in 10:
		var text := vm.run_all()
		texts.append(text)
		if text == "":
			break
	var stopped := "Step limit reached after 3 steps."
	checks.expect("limit 3: the calls", texts, PackedStringArray([stopped, stopped, stopped, stopped, stopped, ""]))
	checks.expect("limit 3: the registers at the end", vm.get_registers(), registers(EXAMPLE_END))

	# The next call sees a changed limit.
	vm = example_machine()
	ProjectSettings.set_setting(STEP_LIMIT, 4)
	checks.expect("limit 4", vm.run_all(), "Step limit reached after 4 steps.")
	ProjectSettings.set_setting(STEP_LIMIT, 6)
	checks.expect("then limit 6", vm.run_all(), "Step limit reached after 6 steps.")
	checks.expect("after 10 steps", vm.get_registers(), registers(EXAMPLE_TRACE[9]))

	# A step that fails within the budget gives its own text.
	ProjectSettings.set_setting(STEP_LIMIT, 100)
	vm = OrvaneVirtualMachine.new()
	vm.set_registers(4, registers([0, 6, 3, 0]))
	vm.parse_source_code(example)
	checks.expect("a failing step", vm.run_all(),
			"Execution failed at line: 5 with error: Pointing outside register memory at /4")
	checks.expect("the registers before it", vm.get_registers(), registers([4, 6, 3, 6]))

	# A program that never ends stops at the limit, again and again.
	ProjectSettings.set_setting(STEP_LIMIT, 1000)
	vm = OrvaneVirtualMachine.new()
	vm.set_registers(1, PackedInt32Array())
	vm.parse_source_code("JMP -1")
	for n in 2:
		checks.expect("JMP -1, run_all %d" % (n + 1), vm.run_all(), "Step limit reached after 1000 steps.")
		checks.expect("JMP -1, the counter", vm.get_program_counter(), 0)
	ProjectSettings.set_setting(STEP_LIMIT, 5)
	return true


func _lifetime() -> bool:
	# Freed at its last reference.
	var vm := OrvaneVirtualMachine.new()
	var id := vm.get_instance_id()
	var ref: WeakRef = weakref(vm)
	checks.expect("one reference", vm.get_reference_count(), 1)
	checks.expect_true("its id is valid", is_instance_id_valid(id))
	vm = null
	checks.expect("the weak reference after the last one", ref.get_ref(), null)
	checks.expect_true("its id is no longer valid", not is_instance_id_valid(id))
	checks.expect_true("instance_from_id gives null", instance_from_id(id) == null)

	# Kept alive inside an Array and inside a Dictionary, with its state.
	var array := [example_machine()]
	var in_array: WeakRef = weakref(array[0])
	var dictionary := {"machine": example_machine()}
	var in_dictionary: WeakRef = weakref(dictionary["machine"])
	var held := func(holder: String, machine: Variant) -> void:
		checks.expect_true("%s: alive" % holder, is_instance_valid(machine))
		checks.expect("%s: run_step" % holder, machine.run_step(), "")
		checks.expect("%s: its registers" % holder, machine.get_registers(), registers(EXAMPLE_TRACE[0]))
	held.call("in an Array", in_array.get_ref())
	held.call("in a Dictionary", in_dictionary.get_ref())
	var copy := array.duplicate()
	array.clear()
	checks.expect_true("in a copy of the Array: alive", in_array.get_ref() != null)
	copy.clear()
	checks.expect("freed with the Array's last copy", in_array.get_ref(), null)
	dictionary.erase("machine")
	checks.expect("freed when erased from the Dictionary", in_dictionary.get_ref(), null)

	# The terrain engine is reference counted as well.
	var terrain := OrvaneTerrainEngine.new()
	var terrain_ref: WeakRef = weakref(terrain)
	terrain = null
	checks.expect("a terrain engine freed at its last reference", terrain_ref.get_ref(), null)
	return true


# A thousand machines at once, each with its own program and registers.
func _many_machines() -> bool:
	const COUNT := 1000
	var machines: Array[OrvaneVirtualMachine] = []
	var refs := []
	var ids := {}
	for i in COUNT:
		var vm := OrvaneVirtualMachine.new()
		vm.set_registers(3, registers([0, i]))
		vm.parse_source_code("ADD /1 /1 /2" + "\nADD /1 /1 /2".repeat(i % 3))
		machines.append(vm)
		refs.append(weakref(vm))
		ids[vm.get_instance_id()] = true
	checks.expect("distinct instance ids", ids.size(), COUNT)
	for vm in machines:
		vm.run_step()
	var wrong := 0
	for i in COUNT:
		var vm := machines[i]
		if vm.get_registers() != registers([1, i, 2 * i]) or vm.get_program_size() != i % 3 + 1:
			if wrong == 0:
				checks.fail("machine %d" % i, "registers %s, %d steps"
						% [Checks.show(vm.get_registers()), vm.get_program_size()])
			wrong += 1
	checks.expect("machines with the state of another", wrong, 0)
	machines.clear()
	var alive := 0
	for ref in refs:
		if ref.get_ref() != null:
			alive += 1
	checks.expect("alive after the last references went", alive, 0)
	return true
