extends SceneTree
# The classes as the engine sees them: what ClassDB knows of OrvaneVirtualMachine and
# OrvaneTerrainEngine (and that TypeProbe, registered by neither library, is absent), how an
# instance reads as text, the step limit among the project settings, and at which levels the
# libraries came up (the editor level is where both binding libraries hand over their
# documentation data). Argument metadata (int32) is not in ClassDB's method lists; the suite reads
# it from the engine's API dump (extension_api.expected.json).

const Checks := preload("res://checks.gd")
const MACHINE := "OrvaneVirtualMachine"
const TERRAIN := "OrvaneTerrainEngine"
const STEP_LIMIT := "orvane_vm/run_all/step_limit"

# The machine's methods in the order the plug-in binds them: arguments as [name, type], the return
# type.
const MACHINE_METHODS := [
	["parse_source_code", [["source_code", TYPE_STRING]], TYPE_PACKED_STRING_ARRAY],
	["set_registers", [["size", TYPE_INT], ["preloaded_values", TYPE_PACKED_INT32_ARRAY]], TYPE_STRING],
	["get_registers", [], TYPE_PACKED_INT32_ARRAY],
	["get_program_counter", [], TYPE_INT],
	["get_program_size", [], TYPE_INT],
	["run_step", [], TYPE_STRING],
	["run_all", [], TYPE_STRING],
]

var checks := Checks.new()
# The release template keeps no argument or return information of methods (only their names).
var debug_engine := OS.is_debug_build()


func _initialize() -> void:
	checks.group("the classes", _classes)
	checks.group("the machine's methods", _machine_methods)
	checks.group("the terrain engine", _terrain_engine)
	checks.group("an instance as text", _as_text)
	checks.group("the step limit among the project settings", _step_limit_setting)
	checks.group("the editor level", _editor_level)
	quit(checks.finish("classes_test"))


func _classes() -> bool:
	for row in [[MACHINE, true], [TERRAIN, true], ["TypeProbe", false]]:
		checks.expect("class_exists(%s)" % row[0], ClassDB.class_exists(row[0]), row[1])
	checks.expect_true("TypeProbe is no global class", not ClassDB.get_class_list().has("TypeProbe"))
	for name in [MACHINE, TERRAIN]:
		checks.expect("%s: parent" % name, ClassDB.get_parent_class(name), &"RefCounted")
		checks.expect_true("%s: a RefCounted" % name, ClassDB.is_parent_class(name, "RefCounted"))
		checks.expect("%s: can be instantiated" % name, ClassDB.can_instantiate(name), true)
		checks.expect("%s: inheriters" % name, ClassDB.get_inheriters_from_class(name), PackedStringArray())
		checks.expect("%s: own properties" % name, ClassDB.class_get_property_list(name, true), [])
		checks.expect("%s: own signals" % name, ClassDB.class_get_signal_list(name, true), [])
		checks.expect("%s: own constants" % name, ClassDB.class_get_integer_constant_list(name, true),
				PackedStringArray())
		var made: Object = ClassDB.instantiate(name)
		checks.expect("%s: ClassDB.instantiate" % name, made.get_class() if made != null else "", name)
		checks.expect_true("%s: is_class" % name, made != null and made.is_class(name) and made.is_class("RefCounted"))
	checks.expect_true("RefCounted knows both", ClassDB.get_inheriters_from_class("RefCounted").has(MACHINE)
			and ClassDB.get_inheriters_from_class("RefCounted").has(TERRAIN))
	return true


func _machine_methods() -> bool:
	var listed := ClassDB.class_get_method_list(MACHINE, true)
	var names := PackedStringArray()
	for method in listed:
		names.append(method.name)
	var expected_names := PackedStringArray()
	for row in MACHINE_METHODS:
		expected_names.append(row[0])
	checks.expect("the method names, in binding order", names, expected_names)
	for row in MACHINE_METHODS:
		var name: String = row[0]
		checks.expect_true("%s: class_has_method" % name, ClassDB.class_has_method(MACHINE, name, true))
		checks.expect("%s: argument count" % name,
				ClassDB.class_get_method_argument_count(MACHINE, name, true), row[1].size())
		var index := names.find(name)
		if index < 0:
			continue
		var method: Dictionary = listed[index]
		if not debug_engine:
			checks.expect("%s: what the release engine lists" % name, method.keys(), ["name"])
			continue
		checks.expect("%s: flags" % name, method.flags, METHOD_FLAG_NORMAL)
		checks.expect("%s: default arguments" % name, method.default_args, [])
		var arguments := []
		for argument in method.args:
			arguments.append([argument.name, argument.type])
		checks.expect("%s: arguments" % name, arguments, row[1])
		checks.expect("%s: return type" % name, method["return"].type, row[2])
		var usage_and_hints := []
		for info in method.args + [method["return"]]:
			usage_and_hints.append([info.usage, info.hint, info.hint_string, info.class_name])
		checks.expect("%s: usage, hints and class names" % name, usage_and_hints, _defaults(row[1].size() + 1))
	return true


# What every argument and return value of the machine's methods has besides its type.
static func _defaults(count: int) -> Array:
	var rows := []
	for i in count:
		rows.append([PROPERTY_USAGE_DEFAULT, PROPERTY_HINT_NONE, "", &""])
	return rows


func _terrain_engine() -> bool:
	checks.expect("no methods of its own", ClassDB.class_get_method_list(TERRAIN, true), [])
	var terrain := OrvaneTerrainEngine.new()
	checks.expect_true("created", terrain != null and is_instance_valid(terrain))
	checks.expect("its class", terrain.get_class(), TERRAIN)
	checks.expect("one reference", terrain.get_reference_count(), 1)
	return true


# The engine writes an object as <Class#id>, its own classes and extension classes alike.
func _as_text() -> bool:
	var engine_object := RefCounted.new()
	checks.expect("an engine RefCounted (the reference)", str(engine_object),
			"<RefCounted#%d>" % engine_object.get_instance_id())
	var vm := OrvaneVirtualMachine.new()
	checks.expect("str(machine)", str(vm), "<OrvaneVirtualMachine#%d>" % vm.get_instance_id())
	checks.expect("a machine in an Array", str([vm]), "[<OrvaneVirtualMachine#%d>]" % vm.get_instance_id())
	var terrain := OrvaneTerrainEngine.new()
	checks.expect("str(terrain engine)", str(terrain), "<OrvaneTerrainEngine#%d>" % terrain.get_instance_id())
	return true


# The plug-in registers its setting when it loads: listed with type int and a range hint.
func _step_limit_setting() -> bool:
	var found := {}
	for property in ProjectSettings.get_property_list():
		if property.name == STEP_LIMIT:
			found = property
	checks.expect_true("listed", not found.is_empty())
	if found.is_empty():
		return true
	checks.expect("its type", found.type, TYPE_INT)
	checks.expect("its hint", found.hint, PROPERTY_HINT_RANGE)
	return true


# The editor template brings up the editor level, where both binding libraries hand the engine
# their documentation data (empty in both plug-ins); the release template has no editor level and
# never asks for it. That nothing of it gives an error line is the runner's part (--forbid).
func _editor_level() -> bool:
	checks.expect("the editor level came up", ClassDB.class_exists("EditorInterface"), OS.has_feature("editor"))
	checks.expect("no editor running", Engine.is_editor_hint(), false)
	return true
