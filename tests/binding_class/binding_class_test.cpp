/*
 * Drives bound C++ classes through the binding layer from two sides: by name through the test
 * engine, and directly through a MethodBind with argument pointers built by hand. A registration
 * function is handed over during static initialization, so it is in place before a test asks the
 * engine for a class. The small recording class counts how often its method ran, which lets the
 * dynamic call tests tell a refused call from one that went through. The remaining tests pin what
 * the two call paths rely on: integer widths in the slots, instance ids, the text routine and the
 * registered documentation.
 */
#include <godot_cpp/classes/ref_counted.hpp>
#include <godot_cpp/core/binder_common.hpp>
#include <godot_cpp/core/class_db.hpp>
#include <godot_cpp/core/memory.hpp>
#include <godot_cpp/core/method_bind.hpp>
#include <godot_cpp/core/method_ptrcall.hpp>
#include <godot_cpp/godot.hpp>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "layer_engine.hpp"
#include "orvane_terrain_engine.hpp"
#include "orvane_virtual_machine.hpp"

namespace {

using godot::Variant;

// The classes this executable's in-process library registers at the scene level.
void register_classes();
// The variable exists for the side effect of its initializer, which runs before main and so before
// GoogleTest starts a test. The function is just declared at this point because its body needs a
// class defined further down; taking its address does not need the body.
const bool scene_classes_set = [] {
    orvane_binding_test::set_scene_initializer(&register_classes);
    return true;
}();

class Objects : public orvane_binding_test::LayerTest {};

TEST_F(Objects, MemnewMakesAnEngineObject) {
    // No Ref holds these objects, so they are not freed by reference counting and must go through
    // memdelete, the counterpart of memnew.
    OrvaneVM::OrvaneVirtualMachine *vm = memnew(OrvaneVM::OrvaneVirtualMachine);
    ASSERT_NE(vm->_owner, nullptr);
    EXPECT_EQ(vm->get_program_size(), 0);
    EXPECT_EQ(vm->run_step(), godot::String("No program is compiled to run."));
    EXPECT_EQ(vm->set_registers(2, godot::PackedInt32Array()), godot::String());
    memdelete(vm);
    OrvaneTerrain::OrvaneTerrainEngine *terrain = memnew(OrvaneTerrain::OrvaneTerrainEngine);
    EXPECT_NE(terrain->_owner, nullptr);
    memdelete(terrain);
}

// Both call paths through the engine: arguments and results are engine values in the slots.
TEST_F(Objects, EngineCallsReachTheBoundMethods) {
    orvane::engine::Engine &engine = orvane_binding_test::engine();
    std::string error;
    const orvane::engine::Instance vm = engine.create("OrvaneVirtualMachine", &error);
    ASSERT_TRUE(vm) << error;

    const auto set =
        engine.ptrcall_as<std::string>(vm, "set_registers", 3, std::vector<int32_t>{0, 5, 7});
    ASSERT_TRUE(set.ok()) << set.error;
    EXPECT_EQ(set.value, "");
    const auto parsed =
        engine.ptrcall_as<std::vector<std::string>>(vm, "parse_source_code", "add /1 /2 /1\nhalt");
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    // The second source line is rejected, and the message shows it in upper case although it was
    // written in lower case. The error does not discard the first line, which the step below still
    // runs.
    EXPECT_EQ(parsed.value,
              (std::vector<std::string>{"Error: Invalid instruction at line 2: {HALT}"}));
    const orvane::engine::CallResult step = engine.call(vm, "run_step");
    ASSERT_TRUE(step.ok()) << step.message;
    EXPECT_EQ(step.value.as_string(), "");
    const auto registers = engine.ptrcall_as<std::vector<int32_t>>(vm, "get_registers");
    ASSERT_TRUE(registers.ok()) << registers.error;
    // The add puts 5 + 7 = 12 into register 1 and leaves the 7 in register 2. Register 0 goes from
    // 0 to 1, the same value that the program counter reports afterwards.
    EXPECT_EQ(registers.value, (std::vector<int32_t>{1, 12, 7}));
    const orvane::engine::CallResult counter = engine.call(vm, "get_program_counter");
    EXPECT_EQ(counter.value.as_int(), 1);
}

TEST_F(Objects, ClassNamesAndParents) {
    // The registered name is the bare class name, without its C++ namespace; this is the name that
    // the engine's create takes.
    EXPECT_EQ(OrvaneVM::OrvaneVirtualMachine::get_class_static(), "OrvaneVirtualMachine");
    EXPECT_EQ(OrvaneVM::OrvaneVirtualMachine::get_parent_class_static(), "RefCounted");
    EXPECT_EQ(OrvaneTerrain::OrvaneTerrainEngine::get_class_static(), "OrvaneTerrainEngine");
    EXPECT_EQ(godot::RefCounted::get_parent_class_static(), "Object");
}

struct NarrowingCase {
    // The slot is 64 bits wide, as integers are when they cross the boundary, even where the bound
    // method takes an int32_t.
    int64_t slot;
    int32_t expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// type. Without it a failing case would be shown as raw bytes.
void PrintTo(const NarrowingCase &c, std::ostream *os) {
    *os << c.slot;
}

class Int32Narrowing : public orvane_binding_test::LayerTest,
                       public ::testing::WithParamInterface<NarrowingCase> {};

TEST_P(Int32Narrowing, BothCallPathsKeepTheLow32Bits) {
    const NarrowingCase &c = GetParam();
    // The first conversion reads the integer straight from the slot's address and the second goes
    // through a Variant. They are separate code, so a method could see different numbers for one
    // argument if they disagreed.
    EXPECT_EQ(godot::PtrToArg<int32_t>::convert(&c.slot), c.expected);
    EXPECT_EQ(godot::VariantCaster<int32_t>::cast(Variant(c.slot)), c.expected);
}

// The rows pair each side of the 32-bit limits with its result. 4294967296 is 2^32, whose low half
// is 0. INT64_MAX has 32 set bits in its low half and becomes -1, while INT64_MIN has none there
// and becomes 0.
INSTANTIATE_TEST_SUITE_P(
    Slots, Int32Narrowing,
    ::testing::Values(NarrowingCase{4294967297, 1}, NarrowingCase{4294967296, 0},
                      NarrowingCase{2147483648, INT32_MIN}, NarrowingCase{2147483647, INT32_MAX},
                      NarrowingCase{-1, -1}, NarrowingCase{-2147483649, INT32_MAX},
                      NarrowingCase{INT64_MIN, 0}, NarrowingCase{INT64_MAX, -1}));

TEST_F(Objects, WideningResultsAreSignExtendedOrKeepTheirBits) {
    int64_t slot = 0;
    // The slot starts at zero so that a write of just four bytes would show: on a little-endian
    // machine it would leave 4294967295 instead of -1.
    godot::PtrToArg<int32_t>::encode(-1, &slot);
    EXPECT_EQ(slot, -1);
    godot::PtrToArg<int32_t>::encode(INT32_MIN, &slot);
    EXPECT_EQ(slot, INT32_MIN);
    // Unsigned values are widened with zeros, so UINT32_MAX stays 4294967295. UINT64_MAX already
    // fills the slot, and the same bits read as signed are -1.
    godot::PtrToArg<uint32_t>::encode(UINT32_MAX, &slot);
    EXPECT_EQ(slot, 4294967295);
    godot::PtrToArg<uint64_t>::encode(UINT64_MAX, &slot);
    EXPECT_EQ(slot, -1);
    EXPECT_EQ(godot::make_result_variant<int32_t>(-1).operator int64_t(), -1);
    EXPECT_EQ(godot::internal::truncate_integer<uint8_t>(-1), 255);
    // 32768 is 0x8000, the sign bit of a 16-bit integer, so it reads back as -32768.
    EXPECT_EQ(godot::internal::truncate_integer<int16_t>(32768), -32768);
}

}  // namespace

// A class of its own for the call path: records whether its method ran.
class Recorder : public godot::RefCounted {
    GDCLASS(Recorder, godot::RefCounted)

protected:
    // GDCLASS needs this function to exist. It binds nothing, so the engine can't call record by
    // name; the tests make their own MethodBind from the member pointer.
    static void _bind_methods() {}

public:
    int calls = 0;
    // This is wider than the parameter it is filled from, so it shows the count as it was after
    // narrowing to 32 bits.
    int64_t last_count = 0;
    godot::String last_text;

    int32_t record(int32_t count, godot::String text) {
        calls++;
        last_count = count;
        last_text = text;
        return count;
    }
};

namespace {

// Registration is what lets the engine create these classes by name and gives an object made with
// memnew its engine side.
void register_classes() {
    GDREGISTER_CLASS(OrvaneVM::OrvaneVirtualMachine);
    GDREGISTER_CLASS(OrvaneTerrain::OrvaneTerrainEngine);
    GDREGISTER_CLASS(Recorder);
}

// The arguments are made when the test runs: a Variant made before the engine is up (while the
// cases are instantiated) would be empty.
struct CallCase {
    const char *name;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    std::vector<Variant> (*arguments)();
    size_t defaults;  // trailing defaults bound: 0, or 1 for text = "fallback"
    GDExtensionCallErrorType error;
    // The zero-based position of the refused argument. It is compared just for INVALID_ARGUMENT;
    // in the other rows the 0 is a filler.
    int32_t argument;
    // Its meaning depends on the error: the number of parameters for a wrong count, the Variant
    // type code for a wrong type. Rows that succeed do not compare it.
    int32_t expected;
};

void PrintTo(const CallCase &c, std::ostream *os) {
    *os << c.name;
}

class DynamicCall : public orvane_binding_test::LayerTest,
                    public ::testing::WithParamInterface<CallCase> {};

// Our layer checks the count and the type of every argument before the method runs and refuses the
// call otherwise. godot-cpp's debug build refuses a wrong count too, but for a wrong-typed argument
// it only reports INVALID_ARGUMENT and still runs the method with the converted value (its release
// build checks nothing); the plug-in tests state that per build.
TEST_P(DynamicCall, RefusedCallsDoNotRunTheMethod) {
    const CallCase &c = GetParam();
    std::unique_ptr<godot::MethodBind> bind(godot::create_method_bind(&Recorder::record));
    if (c.defaults == 1) {
        bind->set_default_arguments({Variant("fallback")});
    }
    const std::vector<Variant> arguments = c.arguments();
    std::vector<GDExtensionConstVariantPtr> pointers;
    // The loop variable must be a reference. The addresses stored here point into the vector
    // above, which has to outlive the call; the address of a copy would dangle after its
    // iteration.
    for (const Variant &argument : arguments) {
        pointers.push_back(&argument);
    }
    // Made on the stack, this is a C++ object with no engine object behind it. That is enough,
    // since the call goes straight to the bind.
    Recorder recorder;
    // No row expects -7, so a refused call passes the checks below just when the bind has really
    // written those fields.
    GDExtensionCallError error = {GDEXTENSION_CALL_OK, -7, -7};
    const Variant result = bind->call(static_cast<godot::Wrapped *>(&recorder), pointers.data(),
                                      static_cast<GDExtensionInt>(pointers.size()), error);
    EXPECT_EQ(error.error, c.error);
    if (c.error == GDEXTENSION_CALL_OK) {
        EXPECT_EQ(recorder.calls, 1);
        EXPECT_EQ(result.get_type(), Variant::INT);
        // The method returns its count, so the result must match what the object recorded, after
        // any narrowing.
        EXPECT_EQ(result.operator int64_t(), recorder.last_count);
        return;
    }
    EXPECT_EQ(recorder.calls, 0);
    EXPECT_EQ(result.get_type(), Variant::NIL);
    EXPECT_EQ(error.expected, c.expected);
    if (c.error == GDEXTENSION_CALL_ERROR_INVALID_ARGUMENT) {
        EXPECT_EQ(error.argument, c.argument);
    }
}

// The method has two parameters. With one default bound a single argument is enough, yet a call
// with none still reports 2 as the expected count: the full number of parameters, not the minimum.
// The type rows use a correct count so that nothing but the type can be refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, DynamicCall,
    ::testing::Values(
        CallCase{"exact",
                 [] {
                     return std::vector<Variant>{Variant(int64_t(5)), Variant("x")};
                 },
                 0, GDEXTENSION_CALL_OK, 0, 0},
        CallCase{
            "too_many",
            [] {
                return std::vector<Variant>{Variant(int64_t(5)), Variant("x"), Variant(int64_t(1))};
            },
            0, GDEXTENSION_CALL_ERROR_TOO_MANY_ARGUMENTS, 0, 2},
        CallCase{"too_few", [] { return std::vector<Variant>{Variant(int64_t(5))}; }, 0,
                 GDEXTENSION_CALL_ERROR_TOO_FEW_ARGUMENTS, 0, 2},
        CallCase{"none", [] { return std::vector<Variant>{}; }, 0,
                 GDEXTENSION_CALL_ERROR_TOO_FEW_ARGUMENTS, 0, 2},
        CallCase{"too_few_despite_default", [] { return std::vector<Variant>{}; }, 1,
                 GDEXTENSION_CALL_ERROR_TOO_FEW_ARGUMENTS, 0, 2},
        CallCase{"default_fills_the_last", [] { return std::vector<Variant>{Variant(int64_t(5))}; },
                 1, GDEXTENSION_CALL_OK, 0, 0},
        CallCase{"array_for_int",
                 [] {
                     return std::vector<Variant>{Variant(godot::Array()), Variant("x")};
                 },
                 0, GDEXTENSION_CALL_ERROR_INVALID_ARGUMENT, 0, GDEXTENSION_VARIANT_TYPE_INT},
        CallCase{"nil_for_text",
                 [] {
                     return std::vector<Variant>{Variant(int64_t(5)), Variant()};
                 },
                 0, GDEXTENSION_CALL_ERROR_INVALID_ARGUMENT, 1, GDEXTENSION_VARIANT_TYPE_STRING},
        CallCase{"int_for_text",
                 [] {
                     // An int can become text under can_convert but not under can_convert_strict,
                     // and the refusal matches the strict answer.
                     return std::vector<Variant>{Variant(int64_t(5)), Variant(int64_t(6))};
                 },
                 0, GDEXTENSION_CALL_ERROR_INVALID_ARGUMENT, 1, GDEXTENSION_VARIANT_TYPE_STRING}),
    [](const ::testing::TestParamInfo<CallCase> &param_info) {
        // GoogleTest accepts only letters, digits and underscores in these names and needs them to
        // be unique, which the name field of a new row has to respect.
        return std::string(param_info.param.name);
    });

// This shares the fixture of the parameterized test but is a plain TEST_F, so it must not call
// GetParam, which has no value here.
TEST_F(DynamicCall, DefaultValueReachesTheMethod) {
    std::unique_ptr<godot::MethodBind> bind(godot::create_method_bind(&Recorder::record));
    bind->set_default_arguments({Variant("fallback")});
    // The value is 2^32 + 1, so the count recorded below is 1: narrowing also holds for a complete
    // dynamic call, together with a filled-in default.
    const Variant count(int64_t(4294967297));
    GDExtensionConstVariantPtr pointers[] = {&count};
    Recorder recorder;
    GDExtensionCallError error = {GDEXTENSION_CALL_OK, 0, 0};
    bind->call(static_cast<godot::Wrapped *>(&recorder), pointers, 1, error);
    EXPECT_EQ(error.error, GDEXTENSION_CALL_OK);
    EXPECT_EQ(recorder.last_count, 1);
    EXPECT_EQ(recorder.last_text, godot::String("fallback"));
}

TEST_F(DynamicCall, NullInstanceIsRefused) {
    std::unique_ptr<godot::MethodBind> bind(godot::create_method_bind(&Recorder::record));
    const Variant count(int64_t(1));
    const Variant text("x");
    // Both arguments are valid in number and type, which leaves the null instance as the one
    // reason to refuse.
    GDExtensionConstVariantPtr pointers[] = {&count, &text};
    GDExtensionCallError error = {GDEXTENSION_CALL_OK, 0, 0};
    bind->call(nullptr, pointers, 2, error);
    EXPECT_EQ(error.error, GDEXTENSION_CALL_ERROR_INSTANCE_IS_NULL);
}

// The engine takes the text of an object from its class's to_string routine whenever there is one,
// valid or not: only a class with a _to_string of its own hands one over, and every other class is
// left the engine's "<Class#ID>".
TEST_F(Objects, OnlyAClassWithItsOwnTextGivesTheEngineAToStringRoutine) {
    orvane::engine::Engine &engine = orvane_binding_test::engine();
    const std::pair<const char *, bool> cases[] = {
        {"OrvaneVirtualMachine", true}, {"OrvaneTerrainEngine", true}, {"Recorder", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.first);
        const orvane::engine::ClassInfo *info = engine.find_class(c.first);
        ASSERT_NE(info, nullptr);
        // The routine's presence has to be checked on the pointer. The text compared below has the
        // same "<Class#ID>" form for the three classes, so it can't tell who produced it.
        EXPECT_EQ(info->creation_info.to_string_func != nullptr, c.second);
        const orvane::engine::Instance object = engine.create(c.first);
        ASSERT_TRUE(object);
        EXPECT_EQ(object.to_value().stringify(),
                  std::string("<") + c.first + "#" +
                      std::to_string(static_cast<int64_t>(object.instance_id())) + ">");
    }
}

TEST_F(Objects, InstanceIdIsTheEnginesAndNoneWithoutAnEngineObject) {
    Recorder *recorder = memnew(Recorder);
    ASSERT_NE(recorder->_owner, nullptr);
    EXPECT_EQ(recorder->get_instance_id(),
              godot::internal::gdextension_interface_object_get_instance_id(recorder->_owner));
    // The two ids above would also agree if both were 0, the value for an object without an engine
    // side, so that case is ruled out separately.
    EXPECT_NE(recorder->get_instance_id(), 0u);
    memdelete(recorder);
    const Recorder plain;  // a C++ object only
    EXPECT_EQ(plain.get_instance_id(), 0u);
}

TEST_F(Objects, DocDataTheFirstRegistrationIsKept) {
    const godot::internal::DocData *docs = godot::internal::get_registered_doc_data();
    ASSERT_NE(docs, nullptr);
    EXPECT_STREQ(docs->hash, "-3606861580427548082");
    EXPECT_EQ(docs->uncompressed_size, 0);
    EXPECT_EQ(docs->compressed_size, 8);

    static const unsigned char other[] = {1, 2, 3};
    // A second registration with different contents is made while the first is in force. Comparing
    // the pointer alone would miss an overwrite in place, so the hash is read again as well.
    godot::internal::DocDataRegistration second("1", 3, 3, other);
    EXPECT_EQ(godot::internal::get_registered_doc_data(), docs);
    EXPECT_STREQ(docs->hash, "-3606861580427548082");
}

}  // namespace
