/*
 * Doubles the 20 in register 1 by adding it to itself, using the machine's public header alone,
 * and exits with 0 only if every call succeeds without an error line and the result is 40.
 */
#include <orvane_vm_core/machine.hpp>

#include <string_view>

namespace {

class NoErrors final : public OrvaneVM::core::ErrorLineSink {
public:
    void append(std::u32string_view) override { ++count; }
    void clear() override { count = 0; }
    int count = 0;
};

}  // namespace

int main() {
    OrvaneVM::core::Machine vm;
    const int32_t values[] = {0, 20};
    NoErrors errors;
    const OrvaneVM::core::AsciiCaseMapping case_mapping;
    if (!vm.set_registers(2, values, 2).empty() ||
        !vm.parse_source_code(U"add /1 /1 /1", errors, case_mapping) || errors.count != 0 ||
        !vm.run_all().empty()) {
        return 1;
    }
    return vm.get_registers()[1] == 40 ? 0 : 1;
}
