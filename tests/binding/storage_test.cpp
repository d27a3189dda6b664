// The layer's value types are the engine's storage: its sizes, filled and emptied by the engine
// alone, and handed to the engine in place.
#include <godot_cpp/variant/variant.hpp>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "layer_engine.hpp"
#include "value_printers.hpp"

using godot::Array;
using godot::PackedInt32Array;
using godot::PackedStringArray;
using godot::String;
using godot::StringName;
using godot::Variant;

namespace {

class Storage : public orvane_binding_test::LayerTest {};

TEST_F(Storage, ValueTypesHaveTheEnginesSizes) {
    struct Case {
        const char *type;
        size_t size, engine_size;
    };
    const Case cases[] = {
        {"String", sizeof(String), 8},
        {"StringName", sizeof(StringName), 8},
        {"Variant", sizeof(Variant), 24},
        {"Array", sizeof(Array), 8},
        {"PackedInt32Array", sizeof(PackedInt32Array), 16},
        {"PackedStringArray", sizeof(PackedStringArray), 16},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.size, c.engine_size) << c.type;
    }
    EXPECT_EQ(sizeof(Variant), orvane::engine::Value::kVariantSize);
}

// Each value between two guard words: what the engine writes stays inside the value's storage.
template <typename T>
struct Guarded {
    uint64_t before = 0x0123456789abcdefu;
    T value;
    uint64_t after = 0xfedcba9876543210u;
    bool intact() const { return before == 0x0123456789abcdefu && after == 0xfedcba9876543210u; }
};

TEST_F(Storage, TheEngineWritesOnlyInsideTheStorage) {
    Guarded<String> text;
    text.value = String::utf8("long enough to need a block of its own: \xc3\xa9\xe2\x82\xac");
    text.value += text.value;
    EXPECT_TRUE(text.intact());

    Guarded<Variant> value;
    value.value = Variant(PackedStringArray{"a", "b"});
    EXPECT_EQ(value.value.get_type(), Variant::PACKED_STRING_ARRAY);
    EXPECT_TRUE(value.intact());

    Guarded<PackedInt32Array> numbers;
    EXPECT_EQ(numbers.value.resize(1000), godot::OK);
    numbers.value.set(999, 7);
    EXPECT_TRUE(numbers.intact());
    EXPECT_EQ(numbers.value[999], 7);
}

TEST_F(Storage, AnEngineValueReadsAsTheLayersType) {
    // A Variant made by the engine's own API is a layer Variant, byte for byte.
    const orvane::engine::Value engine_value = orvane::engine::Value::string("from the engine");
    const Variant *as_layer = static_cast<const Variant *>(engine_value.variant_ptr());
    EXPECT_EQ(as_layer->get_type(), Variant::STRING);
    EXPECT_EQ(String(*as_layer), String("from the engine"));

    // A copy made through the interface is the engine's copy of the same value.
    const Variant copy(engine_value.variant_ptr());
    EXPECT_EQ(copy, *as_layer);
    EXPECT_EQ(copy.stringify(), String("from the engine"));
}

}  // namespace
