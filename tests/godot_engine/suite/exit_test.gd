extends SceneTree
# Uses both classes as a game does and leaves some machines alive at quit, for what the engine
# reports at its exit: run with --verbose, it must name no orphan StringName and no leaked
# instance or object (the runner's --forbid). It checks nothing itself.

var kept: Array[OrvaneVirtualMachine] = []
var terrain := OrvaneTerrainEngine.new()


func _initialize() -> void:
	for i in 20:
		var vm := OrvaneVirtualMachine.new()
		vm.set_registers(5, PackedInt32Array([0, 6, 3, 0, i]))
		vm.parse_source_code("ZERO /2\nJMPTO 2\nJMPTO 99\nADD /3 /1 /3\nSUB /2 /4 /2\nJMPTO -1\nHALT")
		vm.run_step()
		vm.run_all()
		vm.get_registers()
		vm.get_program_counter()
		vm.get_program_size()
		vm.set_registers(0, PackedInt32Array())
		if i % 2 == 0:
			kept.append(vm)
	var machines := {"in a Dictionary": OrvaneVirtualMachine.new(), "terrain": OrvaneTerrainEngine.new()}
	machines["in a Dictionary"].parse_source_code("DIV /1 /2 /1")
	machines["in a Dictionary"].set_registers(3, PackedInt32Array())
	machines["in a Dictionary"].run_step()
	print("exit_test: %d machines left for the exit" % kept.size())
	quit(0)
