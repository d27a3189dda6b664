// Cost of the engine border: run_step on the orvane_vm plug-in loaded through its .gdextension
// file in the engine stand-in, called as a typed pointer call and as a dynamic call, beside the
// same call on the plain object (machine_bench.cpp: BM_RunStepDirect).
//
// --orvane_quick is accepted for the CI run; these benchmarks are short anyway.
#include "bench_support.hpp"

#include <orvane_engine/engine.hpp>
#include <orvane_engine/value.hpp>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>

using orvane::engine::Engine;
using orvane::engine::Instance;
using orvane::engine::Value;

namespace {

using orvane_bench::fail;

// The plug-in loaded once, with one machine that runs the multiply loop for far longer than any
// benchmark takes.
struct LoadedMachine {
    Engine engine;
    Instance machine;
    std::string error;

    LoadedMachine() {
        const orvane::engine::LoadResult loaded = engine.load(ORVANE_VM_GDEXTENSION);
        if (!loaded) {
            error = "loading the plug-in failed: " + loaded.error;
            return;
        }
        machine = engine.create("OrvaneVirtualMachine", &error);
        if (machine.is_null()) {
            return;
        }
        const Value source =
            Value::string("ZERO /2\nJMPTO 2\nJMPTO 99\nADD /3 /1 /3\nSUB /2 /4 /2\nJMPTO -1");
        const orvane::engine::CallResult parsed =
            engine.call(machine, "parse_source_code", {source});
        const orvane::engine::CallResult set = engine.call(
            machine, "set_registers", {5, Value::int32_array({0, 6, 1000000000, 0, 1})});
        if (!parsed.ok() || !set.ok()) {
            error = "setting the machine up failed: " + parsed.message + set.message;
        }
    }
};

LoadedMachine &loaded_machine() {
    static LoadedMachine loaded;
    return loaded;
}

void per_call(benchmark::State &state) {
    state.counters["ns_per_call"] =
        benchmark::Counter(static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The call as the engine makes it for typed code: straight into the method's ptrcall function,
// with a String slot for the result: the String inside an engine Variant (a String value is the
// engine String itself, reached through the interface as a plug-in reaches it).
void BM_RunStepPtrcallFunction(benchmark::State &state) {
    LoadedMachine &loaded = loaded_machine();
    if (!loaded.error.empty()) {
        fail(state, loaded.error);
        return;
    }
    const orvane::engine::ClassInfo *info = loaded.engine.find_class("OrvaneVirtualMachine");
    const orvane::engine::MethodInfo *method =
        info == nullptr ? nullptr : info->find_method("run_step");
    if (method == nullptr || method->ptrcall_func == nullptr) {
        fail(state, "run_step has no pointer call");
        return;
    }
    using InternalPointer = void *(*)(void *);
    using InternalGetter = InternalPointer (*)(GDExtensionVariantType);
    const auto internal_getter = reinterpret_cast<InternalGetter>(
        Engine::get_proc_address("variant_get_ptr_internal_getter"));
    const InternalPointer string_of =
        internal_getter == nullptr ? nullptr : internal_getter(GDEXTENSION_VARIANT_TYPE_STRING);
    if (string_of == nullptr) {
        fail(state, "the engine offers no String inside a Variant");
        return;
    }
    const GDExtensionClassInstancePtr instance = loaded.machine.instance_ptr();
    Value result = Value::string("");
    void *slot = string_of(result.variant_ptr());
    for (auto _ : state) {
        method->ptrcall_func(method->method_userdata, instance, nullptr, slot);
        benchmark::DoNotOptimize(slot);
    }
    if (!result.as_string().empty()) {
        fail(state, "run_step failed");
    }
    per_call(state);
}
BENCHMARK(BM_RunStepPtrcallFunction);

// Typed pointer call through the stand-in's ptrcall_as (argument and result slots built per call).
void BM_RunStepEnginePtrcall(benchmark::State &state) {
    LoadedMachine &loaded = loaded_machine();
    if (!loaded.error.empty()) {
        fail(state, loaded.error);
        return;
    }
    for (auto _ : state) {
        orvane::engine::TypedResult<std::string> result =
            loaded.engine.ptrcall_as<std::string>(loaded.machine, "run_step");
        benchmark::DoNotOptimize(result);
        if (!result.ok() || !result.value.empty()) {
            fail(state, "run_step by pointer call failed: " + result.error);
            return;
        }
    }
    per_call(state);
}
BENCHMARK(BM_RunStepEnginePtrcall);

// Dynamic call with engine Variant arguments and result, as a script makes it.
void BM_RunStepEngineCall(benchmark::State &state) {
    LoadedMachine &loaded = loaded_machine();
    if (!loaded.error.empty()) {
        fail(state, loaded.error);
        return;
    }
    for (auto _ : state) {
        orvane::engine::CallResult result = loaded.engine.call(loaded.machine, "run_step");
        benchmark::DoNotOptimize(result);
        if (!result.ok()) {
            fail(state, "run_step by dynamic call failed: " + result.message);
            return;
        }
    }
    per_call(state);
}
BENCHMARK(BM_RunStepEngineCall);

}  // namespace
