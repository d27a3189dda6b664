// Running out of memory in the host: mem_alloc and mem_realloc serve from the emergency reserve
// when malloc refuses (and answer nullptr beyond it), a refused allocation anywhere marks the
// engine in charge (Engine::ran_out_of_memory), values report a failed append.
//
// malloc and realloc are replaced in this executable by versions that refuse while a Refusal is
// alive; they stand in for a machine out of memory. (Not built with the sanitizers, which bring
// their own allocator.)
#include <orvane_engine/engine.hpp>

#include "host.hpp"
#include "objects/state.hpp"
#include "values/packed_array.hpp"
#include "values/string_name.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>

extern "C" void *__libc_malloc(size_t);
extern "C" void *__libc_realloc(void *, size_t);

namespace {
std::atomic<bool> g_refusing{false};
}  // namespace

extern "C" void *malloc(size_t p_bytes) {
    return g_refusing.load(std::memory_order_relaxed) ? nullptr : __libc_malloc(p_bytes);
}

extern "C" void *realloc(void *p_block, size_t p_bytes) {
    return g_refusing.load(std::memory_order_relaxed) ? nullptr : __libc_realloc(p_block, p_bytes);
}

namespace {

using orvane::engine::Engine;

// malloc refuses while one lives.
class Refusal {
public:
    Refusal() { g_refusing.store(true); }
    ~Refusal() { g_refusing.store(false); }
    Refusal(const Refusal &) = delete;
    Refusal &operator=(const Refusal &) = delete;
};

template <typename F>
F interface_function(const char *p_name) {
    return reinterpret_cast<F>(Engine::get_proc_address(p_name));
}

const auto mem_alloc = interface_function<GDExtensionInterfaceMemAlloc>("mem_alloc");
const auto mem_realloc = interface_function<GDExtensionInterfaceMemRealloc>("mem_realloc");
const auto mem_free = interface_function<GDExtensionInterfaceMemFree>("mem_free");

uint64_t header_word(const void *p_block, int p_word) {
    uint64_t word = 0;
    std::memcpy(&word, static_cast<const uint8_t *>(p_block) - 16 + 8 * p_word, sizeof(word));
    return word;
}

void set_header_word(void *p_block, int p_word, uint64_t p_value) {
    std::memcpy(static_cast<uint8_t *>(p_block) - 16 + 8 * p_word, &p_value, sizeof(p_value));
}

TEST(EmergencyReserve, ServesBlocksWhenMallocRefusesAndMarksTheEngine) {
    Engine engine;
    EXPECT_FALSE(engine.ran_out_of_memory());
    const size_t left = orvane::engine::objects::memory_reserve_left();
    ASSERT_GT(left, size_t(1) << 20);
    void *block = nullptr;
    {
        Refusal refusal;
        block = mem_alloc(100);
    }
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % alignof(std::max_align_t), 0u);
    EXPECT_EQ(header_word(block, 0), 100u);
    EXPECT_EQ(header_word(block, 1), 0u);
    EXPECT_LE(orvane::engine::objects::memory_reserve_left(), left - 116);
    EXPECT_TRUE(engine.ran_out_of_memory());
    // Growing a reserve block moves it into a block of malloc's, bytes and header word kept.
    std::memset(block, 0x5A, 100);
    set_header_word(block, 1, 77);
    auto *grown = static_cast<uint8_t *>(mem_realloc(block, 1000));
    ASSERT_NE(grown, nullptr);
    EXPECT_EQ(header_word(grown, 0), 1000u);
    EXPECT_EQ(header_word(grown, 1), 77u);
    for (size_t i = 0; i < 100; ++i) {
        ASSERT_EQ(grown[i], 0x5A) << i;
    }
    mem_free(grown);
}

TEST(EmergencyReserve, ReallocRefusedMovesTheBytesIntoTheReserve) {
    Engine engine;
    auto *block = static_cast<uint8_t *>(mem_alloc(64));
    ASSERT_NE(block, nullptr);
    EXPECT_FALSE(engine.ran_out_of_memory());
    for (size_t i = 0; i < 64; ++i) {
        block[i] = static_cast<uint8_t>(i);
    }
    set_header_word(block, 1, 5);
    uint8_t *moved = nullptr;
    {
        Refusal refusal;
        moved = static_cast<uint8_t *>(mem_realloc(block, 4096));
    }
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(header_word(moved, 0), 4096u);
    EXPECT_EQ(header_word(moved, 1), 5u);
    for (size_t i = 0; i < 64; ++i) {
        ASSERT_EQ(moved[i], i) << i;
    }
    EXPECT_TRUE(engine.ran_out_of_memory());
    mem_free(moved);  // a reserve block: recognised, not handed to free
}

TEST(EmergencyReserve, BeyondTheReserveTheAnswerIsNull) {
    Engine engine;
    {
        Refusal refusal;
        EXPECT_EQ(mem_alloc(Engine::emergency_reserve_bytes), nullptr);
    }
    EXPECT_TRUE(engine.ran_out_of_memory());
    Engine other;
    EXPECT_EQ(mem_alloc(SIZE_MAX - 8), nullptr);  // no block of that size exists anywhere
    EXPECT_TRUE(other.ran_out_of_memory());
}

TEST(OutOfMemoryFlag, MarksTheEngineInChargeOnlyAndStays) {
    Engine first;
    Engine second;  // the most recent one is in charge outside calls
    orvane::engine::values::PackedInt32Array numbers;
    bool added = true;
    {
        Refusal refusal;
        added = numbers.push_back(1);
    }
    EXPECT_FALSE(added);
    EXPECT_EQ(numbers.size(), 0);
    EXPECT_TRUE(second.ran_out_of_memory());
    EXPECT_FALSE(first.ran_out_of_memory());
    EXPECT_TRUE(numbers.push_back(2));  // memory is back; the flag stays
    EXPECT_TRUE(second.ran_out_of_memory());
}

// A short line needs no memory of its own (it fits the string), only room in the capture; a long
// one needs memory for its text as well.
TEST(OutOfMemoryFlag, ALineThatCannotBeStoredMarksTheEngine) {
    const std::string short_line = "short";
    const std::string long_line(100, 'x');
    for (const std::string *line : {&short_line, &long_line}) {
        Engine engine;
        {
            Refusal refusal;
            orvane::engine::report_error(*line);
            orvane::engine::report_print(*line);
        }
        EXPECT_TRUE(engine.ran_out_of_memory());
        EXPECT_TRUE(engine.error_lines().empty());
        EXPECT_TRUE(engine.printed_lines().empty());
    }
}

TEST(OutOfMemoryFlag, TheReportOfABadAllocSaysOutOfMemory) {
    Engine engine;
    try {
        throw std::bad_alloc();
    } catch (...) {
        orvane::engine::report_current_exception("string_new_with_utf8_chars");
    }
    EXPECT_TRUE(engine.ran_out_of_memory());
    EXPECT_EQ(engine.error_lines(),
              std::vector<std::string>{"ERROR: string_new_with_utf8_chars: out of memory."});
}

// A name whose creation was refused is left empty; what fails for want of it afterwards is no
// further error line (the out-of-memory line said it), while before it is one; a builtin method
// looked up by it is then a function that does nothing.
TEST(OutOfMemoryFlag, AnEmptyNameAfterwardsIsNoFurtherError) {
    Engine engine;
    const auto lookup = interface_function<GDExtensionInterfaceVariantGetPtrBuiltinMethod>(
        "variant_get_ptr_builtin_method");
    const orvane::engine::values::StringName empty;
    EXPECT_EQ(lookup(GDEXTENSION_VARIANT_TYPE_STRING, &empty, 1), nullptr);
    EXPECT_EQ(engine.error_lines().size(), 1u);
    {
        Refusal refusal;
        orvane::engine::values::PackedInt32Array numbers;
        EXPECT_FALSE(numbers.push_back(1));
    }
    // godot-cpp calls what the lookup answers without looking: a function leaving the result.
    const GDExtensionPtrBuiltInMethod refused = lookup(GDEXTENSION_VARIANT_TYPE_STRING, &empty, 1);
    ASSERT_NE(refused, nullptr);
    int64_t result = 42;
    refused(nullptr, nullptr, &result, 0);
    EXPECT_EQ(result, 42);
    EXPECT_EQ(engine.error_lines().size(), 1u);
}

}  // namespace
