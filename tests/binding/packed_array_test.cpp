// PackedInt32Array and PackedStringArray: value semantics and the engine's return conventions.
#include <godot_cpp/variant/array.hpp>
#include <godot_cpp/variant/packed_int32_array.hpp>
#include <godot_cpp/variant/packed_string_array.hpp>

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "layer_engine.hpp"
#include "value_printers.hpp"

using godot::PackedInt32Array;
using godot::PackedStringArray;
using godot::String;

namespace {

class PackedInt32ArrayTest : public orvane_binding_test::LayerTest {};
class PackedStringArrayTest : public orvane_binding_test::LayerTest {};

// Copies the elements into a standard vector through the const iterators, so that reading an array
// for a comparison does not go through its writing access.
std::vector<int32_t> values_of(const PackedInt32Array &p_array) {
    return std::vector<int32_t>(p_array.begin(), p_array.end());
}

TEST_F(PackedInt32ArrayTest, ResizePushBackAndNarrowing) {
    PackedInt32Array array;
    EXPECT_TRUE(array.is_empty());
    EXPECT_EQ(array.ptr(), nullptr);
    EXPECT_EQ(array.ptrw(), nullptr);
    EXPECT_EQ(array.resize(3), 0);
    EXPECT_EQ(values_of(array), (std::vector<int32_t>{0, 0, 0}));
    // 4294967297 is 2^32 + 1, so the entry stored is 1.
    EXPECT_FALSE(array.push_back(4294967297));  // false means success; the low 32 bits are kept
    // 2147483648 is 2^31; its low 32 bits read as a signed number are the smallest int32_t.
    EXPECT_FALSE(array.append(2147483648));
    EXPECT_EQ(values_of(array),
              (std::vector<int32_t>{0, 0, 0, 1, std::numeric_limits<int32_t>::min()}));
    array.set(0, -1);
    array.set(99, 7);  // out of range: ignored (the engine reports it)
    orvane_binding_test::take_errors();
    EXPECT_EQ(array[0], -1);
    // Shrinking to {-1, 0} drops the 1 and the minimum pushed earlier, so the growth that follows
    // would show them if old memory were reused as it was.
    EXPECT_EQ(array.resize(2), 0);
    EXPECT_EQ(array.resize(4), 0);  // grown again: the new entries are zero, not the old values
    EXPECT_EQ(values_of(array), (std::vector<int32_t>{-1, 0, 0, 0}));
    EXPECT_EQ(array.resize(0), 0);
    EXPECT_TRUE(array.is_empty());
    EXPECT_EQ(array.ptr(), nullptr);
    EXPECT_EQ(array.resize(-1), godot::ERR_INVALID_PARAMETER);
    // Exactly one line since the last drain: the negative size is reported, and the resizes before
    // it, including the one to 0, were silent.
    EXPECT_EQ(orvane_binding_test::take_errors().size(), 1u);
}

TEST_F(PackedInt32ArrayTest, ResizeBeyondMemoryFailsAndKeepsTheArray) {
    PackedInt32Array array{1, 2};
    // Half of the maximum is 2^62 - 1 elements, which at four bytes each need 2^64 - 4 bytes. The
    // request must be refused with the old contents intact.
    EXPECT_EQ(array.resize(std::numeric_limits<int64_t>::max() / 2), godot::ERR_OUT_OF_MEMORY);
    EXPECT_EQ(values_of(array), (std::vector<int32_t>{1, 2}));
    orvane_binding_test::take_errors();
}

// Runs a table of small functions, each changing a copy in a different way: by element, raw
// pointer, iterator, resizing or whole-array call. The append_array entry passes the array to
// itself, so source and destination are the same object.
TEST_F(PackedInt32ArrayTest, CopiesNeverChangeEachOther) {
    const PackedInt32Array original{1, 2, 3};
    // Each way of changing a copy; the original must stay {1, 2, 3}.
    const std::vector<void (*)(PackedInt32Array &)> changes = {
        [](PackedInt32Array &a) { a.set(0, 9); },
        [](PackedInt32Array &a) { a[1] = 9; },
        [](PackedInt32Array &a) { a.ptrw()[2] = 9; },
        [](PackedInt32Array &a) { a.push_back(9); },
        [](PackedInt32Array &a) { a.resize(1); },
        [](PackedInt32Array &a) { a.remove_at(0); },
        [](PackedInt32Array &a) { a.insert(0, 9); },
        [](PackedInt32Array &a) { a.reverse(); },
        [](PackedInt32Array &a) { a.fill(9); },
        [](PackedInt32Array &a) { a.clear(); },
        [](PackedInt32Array &a) { a.append_array(a); },
        [](PackedInt32Array &a) {
            for (int32_t &v : a) {
                v = 9;
            }
        },
    };
    for (size_t i = 0; i < changes.size(); ++i) {
        // A new copy for each change, so that the change is the first write after copying and
        // effects do not add up.
        PackedInt32Array copy = original;
        changes[i](copy);
        EXPECT_EQ(values_of(original), (std::vector<int32_t>{1, 2, 3})) << "change " << i;
        // Guards against a change that does nothing, which would leave the original intact and
        // pass the check above for the wrong reason.
        EXPECT_NE(copy, original) << "change " << i;
    }
}

TEST_F(PackedInt32ArrayTest, ListOperations) {
    // The calls build on each other: searches run on {5, 3, 5, 1}, and the later steps depend on
    // the insert and the removal.
    PackedInt32Array array{5, 3, 5, 1};
    EXPECT_TRUE(array.has(5));
    // The engine's method takes a 32-bit element: the argument keeps its low 32 bits, as in
    // push_back.
    EXPECT_TRUE(array.has(4294967301));
    EXPECT_FALSE(array.has(4));
    EXPECT_EQ(array.find(5), 0);
    EXPECT_EQ(array.find(5, 1), 2);
    // From index 3 only the 1 is left to look at.
    EXPECT_EQ(array.find(5, 3), -1);
    EXPECT_EQ(array.find(5, -1), -1);  // find never counts from the end
    EXPECT_EQ(array.rfind(5), 2);
    // The search starts at index 1 and goes down, so the 5 at index 2 is not seen.
    EXPECT_EQ(array.rfind(5, 1), 0);
    // With four elements, -3 means index 1, hence the same result as above.
    EXPECT_EQ(array.rfind(5, -3), 0);  // rfind does
    EXPECT_EQ(array.rfind(5, 99), 2);  // and starts at the end from outside the array
    EXPECT_EQ(array.rfind(4), -1);
    EXPECT_EQ(array.count(5), 2);
    // An index equal to the size is allowed and appends, giving {5, 3, 5, 1, 8}.
    EXPECT_EQ(array.insert(4, 8), 0);
    // Shows that the searches with out-of-range starts reported nothing, before the refused calls
    // below add their own lines.
    EXPECT_EQ(orvane_binding_test::take_errors(), std::vector<std::string>{});
    EXPECT_EQ(array.insert(6, 8), godot::ERR_INVALID_PARAMETER);
    array.remove_at(10);
    orvane_binding_test::take_errors();
    // Takes out the 3; the refused insert at 6 and removal at 10 have left the five elements as
    // they were.
    array.remove_at(1);
    EXPECT_EQ(values_of(array), (std::vector<int32_t>{5, 5, 1, 8}));
    // The end is exclusive: indices 1 and 2 are taken.
    EXPECT_EQ(values_of(array.slice(1, 3)), (std::vector<int32_t>{5, 1}));
    EXPECT_EQ(values_of(array.slice(-2)), (std::vector<int32_t>{1, 8}));
    // Bounds beyond either end are clamped to the array, without an error line.
    EXPECT_EQ(values_of(array.slice(-99, 99)), (std::vector<int32_t>{5, 5, 1, 8}));
    EXPECT_EQ(orvane_binding_test::take_errors(), std::vector<std::string>{});
    EXPECT_TRUE(array.slice(3, 1).is_empty());  // an end before the beginning is reported
    EXPECT_EQ(orvane_binding_test::take_errors().size(), 1u);
    array.sort();
    EXPECT_EQ(values_of(array), (std::vector<int32_t>{1, 5, 5, 8}));
    EXPECT_THROW((void)array[4], std::out_of_range);
    EXPECT_THROW((void)array[-1], std::out_of_range);
    orvane_binding_test::take_errors();
    // Elements are converted one by one: 4294967298 is 2^32 + 2 and keeps 2, and 2.9 is cut to 2,
    // not rounded to 3.
    EXPECT_EQ(PackedInt32Array(godot::Array::make(1, 4294967298, 2.9)),
              (PackedInt32Array{1, 2, 2}));
}

TEST_F(PackedStringArrayTest, ValueSemanticsAndEmptyEntries) {
    PackedStringArray lines;
    EXPECT_FALSE(lines.push_back("a"));
    EXPECT_FALSE(lines.append(String()));
    EXPECT_EQ(lines.size(), 2);
    const PackedStringArray copy = lines;
    // Writing through the element reference must detach the array from the copy just made, which
    // still reads "a" below.
    lines[0] += "b";
    lines.set(1, "c");
    EXPECT_EQ(copy[0], String("a"));
    EXPECT_EQ(copy[1], String());
    EXPECT_EQ(lines[0], String("ab"));
    EXPECT_EQ(lines.resize(4), 0);
    EXPECT_TRUE(lines[2].is_empty() && lines[3].is_empty());
    EXPECT_TRUE(lines.has("c"));
    // The array is now {"ab", "c", "", ""}, so the first empty entry is at 2 and the last at 3.
    EXPECT_EQ(lines.find(String()), 2);
    EXPECT_EQ(lines.rfind(String()), 3);
    PackedStringArray sorted{"b", "a", "B", "", "ab"};
    sorted.sort();  // by code point
    EXPECT_EQ(sorted, (PackedStringArray{"", "B", "a", "ab", "b"}));
    PackedStringArray empty;
    EXPECT_EQ(empty.ptr(), nullptr);
    EXPECT_TRUE(empty == PackedStringArray());
    EXPECT_TRUE(copy != lines);
    int visited = 0;
    // The data pointer of an empty array is null, yet iterating over it must be valid and visit
    // nothing.
    for (const String &line : empty) {
        (void)line;
        ++visited;
    }
    EXPECT_EQ(visited, 0);
}

}  // namespace
