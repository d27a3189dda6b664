// Calls of bound methods for the load and thread tests, beside where the built plug-ins are.
#pragma once

#include <gdextension_interface.h>
#include <orvane_engine/engine.hpp>
#include <orvane_engine/value.hpp>
#include <orvane_test/engine_values.hpp>
#include <orvane_test/plugins.hpp>

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

namespace orvane_test {

// The start line of a number of threads: each one that arrives waits, blocked rather than spinning,
// until the last has arrived, and then all go on together (C++20's std::latch::arrive_and_wait).
class StartBarrier {
public:
    explicit StartBarrier(size_t p_threads) : waiting_for_(p_threads) {}
    StartBarrier(const StartBarrier &) = delete;
    StartBarrier &operator=(const StartBarrier &) = delete;

    void arrive_and_wait() {
        std::unique_lock<std::mutex> lock(mutex_);
        if (waiting_for_ > 0 && --waiting_for_ == 0) {
            all_arrived_.notify_all();
            return;
        }
        all_arrived_.wait(lock, [this] { return waiting_for_ == 0; });
    }

private:
    std::mutex mutex_;
    std::condition_variable all_arrived_;
    size_t waiting_for_;
};

// Calls the bound methods of one instance straight through their call functions, as the engine does
// for a script: no engine bookkeeping in between, so several threads may each drive an instance of
// their own. A refused call yields NIL.
class BoundMethods {
public:
    BoundMethods(const orvane::engine::ClassInfo &p_class,
                 const orvane::engine::Instance &p_instance)
        : class_(p_class), instance_(p_instance.instance_ptr()) {}

    orvane::engine::Value call(const std::string &p_method,
                               const std::vector<orvane::engine::Value> &p_args) const {
        const orvane::engine::MethodInfo *method = class_.find_method(p_method);
        if (method == nullptr || method->call_func == nullptr) {
            return orvane::engine::Value();
        }
        std::vector<GDExtensionConstVariantPtr> arguments;
        for (const orvane::engine::Value &argument : p_args) {
            arguments.push_back(argument.variant_ptr());
        }
        orvane::engine::Value result;
        GDExtensionCallError error{GDEXTENSION_CALL_OK, 0, 0};
        method->call_func(method->method_userdata, instance_, arguments.data(),
                          static_cast<GDExtensionInt>(arguments.size()), result.variant_ptr(),
                          &error);
        return error.error == GDEXTENSION_CALL_OK ? result : orvane::engine::Value();
    }

private:
    const orvane::engine::ClassInfo &class_;
    GDExtensionClassInstancePtr instance_;
};

inline std::string build_name(const ::testing::TestParamInfo<PluginBuild> &p_info) {
    return test_name(p_info.param);
}

}  // namespace orvane_test
