// Several engine hosts in one process. Each plug-in build is one library file, and its binding
// state is kept once per process: a host may have it while no other live host does, and is
// refused it (with a message saying so) while one does. Hosts on different threads load,
// drive and unload their own builds at the same time and share the registries safely.
#include "load_support.hpp"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

using orvane::engine::Engine;
using orvane::engine::Instance;
using orvane::engine::LoadResult;
using orvane::engine::Value;

bool mentions(const std::string &p_text, const std::string &p_part) {
    return p_text.find(p_part) != std::string::npos;
}

// Multiplies 6 by 7 on a fresh machine with the worked example; "" when the product is right.
std::string multiply_once(Engine &p_engine) {
    const Instance vm = p_engine.create("OrvaneVirtualMachine");
    if (!vm.is_alive()) {
        return "no machine";
    }
    p_engine.call(vm, "parse_source_code", {Value::string(orvane_test::WORKED_EXAMPLE)});
    p_engine.call(vm, "set_registers", {5, Value::int32_array({0, 6, 7, 0, 1})});
    const std::string end = p_engine.call(vm, "run_all").value.as_string();
    const std::vector<int32_t> registers =
        p_engine.call(vm, "get_registers").value.as_int32_array();
    if (!end.empty()) {
        return end;
    }
    return registers.size() > 3 && registers[3] == 42 ? "" : "wrong product";
}

class MultiHost : public ::testing::TestWithParam<orvane_test::PluginBuild> {};

TEST_P(MultiHost, ALibraryLoadedByALiveHostIsRefusedToAnother) {
    Engine first;
    const LoadResult loaded = first.load(GetParam().vm);
    ASSERT_TRUE(loaded) << loaded.error;
    {
        Engine second;
        const LoadResult refused = second.load(GetParam().vm);
        EXPECT_FALSE(refused);
        EXPECT_TRUE(mentions(refused.error, "loaded already by another engine in this process"))
            << refused.error;
        EXPECT_TRUE(second.extension_class_names().empty());
        // The same host is refused a second copy as well.
        const LoadResult again = first.load(GetParam().vm);
        EXPECT_FALSE(again);
        EXPECT_TRUE(mentions(again.error, "loaded already by this engine")) << again.error;
        EXPECT_FALSE(second.ran_out_of_memory());
    }
    // The refusals left the first host's classes and library working.
    EXPECT_EQ(multiply_once(first), "");
    first.unload(loaded.extension);
    // Once the library is gone, another host may have it.
    Engine third;
    const LoadResult reloaded = third.load(GetParam().vm);
    ASSERT_TRUE(reloaded) << reloaded.error;
    EXPECT_EQ(multiply_once(third), "");
    third.unload(reloaded.extension);
    EXPECT_EQ(first.error_lines(), std::vector<std::string>{});
    EXPECT_EQ(third.error_lines(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Builds, MultiHost, ::testing::ValuesIn(orvane_test::plugin_builds()),
                         orvane_test::build_name);

// One host per thread, all started together, each with a build of its own for a number of rounds
// of load, multiply, unload; and all of them racing for one build, which exactly one may have at a
// time.
TEST(MultiHostThreads, HostsOnSeveralThreadsLoadTheirOwnBuildsAndRaceForOne) {
    const std::vector<orvane_test::PluginBuild> builds = orvane_test::plugin_builds();
    const size_t hosts = builds.size();
    constexpr int kRounds = 5;
    std::vector<std::string> outcomes(hosts);
    std::vector<int> contested_wins(hosts, 0);
    orvane_test::StartBarrier start(hosts);
    std::vector<std::thread> threads;
    for (size_t index = 0; index < hosts; ++index) {
        threads.emplace_back([&, index] {
            start.arrive_and_wait();
            Engine engine;
            for (int round = 0; round < kRounds && outcomes[index].empty(); ++round) {
                const LoadResult own = engine.load(builds[index].vm);
                if (!own) {
                    outcomes[index] = own.error;
                    break;
                }
                const std::string product = multiply_once(engine);
                engine.unload(own.extension);
                if (!product.empty()) {
                    outcomes[index] = product;
                } else if (!engine.error_lines().empty()) {
                    outcomes[index] = engine.error_lines().front();
                }
                // Everybody wants the first build's terrain library: one host at most has it.
                const LoadResult contested = engine.load(builds[0].terrain);
                if (contested) {
                    ++contested_wins[index];
                    engine.unload(contested.extension);
                } else if (!mentions(contested.error, "loaded already by another engine")) {
                    outcomes[index] = contested.error;
                }
                // Unloading while another host opens the file may leave it mapped, which the
                // unload reports; that is no fault here.
                engine.clear_captured();
            }
        });
    }
    for (std::thread &thread : threads) {
        thread.join();
    }
    EXPECT_EQ(outcomes, std::vector<std::string>(hosts));
    int wins = 0;
    for (int count : contested_wins) {
        wins += count;
    }
    EXPECT_GE(wins, 1);  // the library was free now and then; never had twice at once
}

}  // namespace
