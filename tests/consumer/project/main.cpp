#include "orvane_virtual_machine.hpp"

int main() {
    OrvaneVM::OrvaneVirtualMachine vm;
    if (!vm.set_registers(2, godot::PackedInt32Array{0, 20}).is_empty() ||
        !vm.parse_source_code("ADD /1 /1 /1").is_empty() || !vm.run_all().is_empty()) {
        return 1;
    }
    return vm.get_registers()[1] == 40 ? 0 : 1;
}
