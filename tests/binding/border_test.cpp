// The border towards the engine: whatever a class's code throws (std::bad_alloc, another
// exception, something that is no exception at all) stops at the layer's functions the engine
// calls. It is reported through the engine (running out of memory as "<function>: out of
// memory.") and the function ends with its neutral result: a refused call, no text, no object.
// A level whose initializer throws part-way keeps none of the classes it registered.
#include <godot_cpp/classes/ref_counted.hpp>
#include <godot_cpp/core/class_db.hpp>
#include <godot_cpp/godot.hpp>
#include <godot_cpp/variant/string.hpp>
#include <godot_cpp/variant/string_name.hpp>
#include <godot_cpp/variant/variant.hpp>

#include <gtest/gtest.h>

#include <cstdint>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "layer_engine.hpp"

namespace {

// What the probe's code throws next.
enum class Throw { NOTHING, OUT_OF_MEMORY, RUNTIME_ERROR, NOT_AN_EXCEPTION };

void throw_as(Throw p_kind) {
    switch (p_kind) {
        case Throw::NOTHING:
            return;
        case Throw::OUT_OF_MEMORY:
            throw std::bad_alloc();
        case Throw::RUNTIME_ERROR:
            throw std::runtime_error("probe failed");
        case Throw::NOT_AN_EXCEPTION:
            throw 7;
    }
}

// Each hook of the class throws what `next` says.
class ThrowingProbe : public godot::RefCounted {
    GDCLASS(ThrowingProbe, godot::RefCounted)

protected:
    static void _bind_methods() {
        godot::ClassDB::bind_method(godot::D_METHOD("fail", "kind"), &ThrowingProbe::fail);
    }

public:
    static inline Throw next = Throw::NOTHING;

    ThrowingProbe() { throw_as(next); }

    int64_t fail(int64_t p_kind) const {
        throw_as(static_cast<Throw>(p_kind));
        return 7;
    }

    void _notification(int) { throw_as(next); }
    bool _set(const godot::StringName &, const godot::Variant &) {
        throw_as(next);
        return true;
    }
    bool _get(const godot::StringName &, godot::Variant &) const {
        throw_as(next);
        return true;
    }
    godot::String _to_string() const {
        throw_as(next);
        return godot::String("probe");
    }
};

// Registered by a level of its own, whose initializer throws once the class is in.
class HalfRegisteredProbe : public godot::RefCounted {
    GDCLASS(HalfRegisteredProbe, godot::RefCounted)

protected:
    static void _bind_methods() {}
};

const bool registered = [] {
    orvane_binding_test::set_scene_initializer([] { GDREGISTER_CLASS(ThrowingProbe); });
    return true;
}();

struct Case {
    Throw kind;
    const char *what;  // the reported text after "<function>: "
};

const Case cases[] = {
    {Throw::OUT_OF_MEMORY, "out of memory."},
    {Throw::RUNTIME_ERROR, "probe failed"},
    {Throw::NOT_AN_EXCEPTION, "an unknown exception was caught."},
};

std::vector<std::string> reported(const char *p_function, const Case &p_case) {
    return {std::string("ERROR: ") + p_function + ": " + p_case.what};
}

class BorderTest : public orvane_binding_test::LayerTest {
protected:
    void SetUp() override {
        ThrowingProbe::next = Throw::NOTHING;
        probe = orvane_binding_test::engine().create("ThrowingProbe");
        ASSERT_TRUE(probe);
        info = orvane_binding_test::engine().find_class("ThrowingProbe");
        ASSERT_NE(info, nullptr);
    }
    void TearDown() override {
        ThrowingProbe::next = Throw::NOTHING;
        probe = orvane::engine::Instance();
        LayerTest::TearDown();
    }

    orvane::engine::Instance probe;
    const orvane::engine::ClassInfo *info = nullptr;
};

TEST_F(BorderTest, ABoundMethodThatThrowsIsAReportedRefusedCallOnBothPaths) {
    for (const Case &c : cases) {
        const auto kind = static_cast<int64_t>(c.kind);
        const orvane::engine::CallResult called =
            orvane_binding_test::engine().call(probe, "fail", {kind});
        EXPECT_EQ(called.error.error, GDEXTENSION_CALL_ERROR_INVALID_METHOD) << c.what;
        EXPECT_TRUE(called.value.is_nil()) << c.what;
        EXPECT_EQ(orvane_binding_test::take_errors(), reported("call", c));

        const orvane::engine::CallResult pointer_called =
            orvane_binding_test::engine().ptrcall(probe, "fail", {kind});
        EXPECT_EQ(pointer_called.value.as_int(), 0) << c.what;  // the empty result
        EXPECT_EQ(orvane_binding_test::take_errors(), reported("ptrcall", c));
    }
    // The instance is untouched: the next call goes through.
    EXPECT_EQ(orvane_binding_test::engine().call(probe, "fail", {int64_t{0}}).value.as_int(), 7);
}

TEST_F(BorderTest, ClassRoutinesThatThrowAreReportedAndEndNeutral) {
    const GDExtensionClassCreationInfo4 &routines = info->creation_info;
    GDExtensionClassInstancePtr instance = probe.instance_ptr();
    const godot::StringName name("property");
    for (const Case &c : cases) {
        ThrowingProbe::next = c.kind;

        godot::String text("untouched");
        GDExtensionBool valid = true;
        routines.to_string_func(instance, &valid, text._native_ptr());
        EXPECT_FALSE(valid) << c.what;
        EXPECT_EQ(orvane_binding_test::take_errors(), reported("to_string", c));

        const godot::Variant value(int64_t{5});
        EXPECT_FALSE(routines.set_func(instance, name._native_ptr(), value._native_ptr()));
        EXPECT_EQ(orvane_binding_test::take_errors(), reported("set", c));

        godot::Variant read;
        EXPECT_FALSE(routines.get_func(instance, name._native_ptr(), read._native_ptr()));
        EXPECT_EQ(orvane_binding_test::take_errors(), reported("get", c));

        routines.notification_func(instance, 0, false);
        EXPECT_EQ(orvane_binding_test::take_errors(), reported("notification", c));
    }
}

TEST_F(BorderTest, AConstructorThatThrowsLeavesNoObjectBehind) {
    for (const Case &c : cases) {
        ThrowingProbe::next = c.kind;
        std::string error;
        EXPECT_FALSE(orvane_binding_test::engine().create("ThrowingProbe", &error)) << c.what;
        EXPECT_EQ(orvane_binding_test::take_errors(), reported("create_instance", c));
    }
    // The construction context of a failed construction is gone: a plain C++ object makes no
    // engine object.
    ThrowingProbe::next = Throw::NOTHING;
    const ThrowingProbe plain;
    EXPECT_EQ(plain._owner, nullptr);
}

TEST_F(BorderTest, ALevelWhoseInitializerThrowsKeepsNoneOfItsClasses) {
    // The EDITOR level is not up in this engine: it is this test's.
    static bool terminated = false;
    godot::GDExtensionBinding::InitData level;
    level.init_callback = [](godot::ModuleInitializationLevel) {
        GDREGISTER_CLASS(HalfRegisteredProbe);
        throw std::bad_alloc();
    };
    level.terminate_callback = [](godot::ModuleInitializationLevel) { terminated = true; };

    godot::GDExtensionBinding::initialize_level(&level, GDEXTENSION_INITIALIZATION_EDITOR);
    EXPECT_EQ(orvane_binding_test::take_errors(),
              std::vector<std::string>{"ERROR: initialize_level: out of memory."});
    EXPECT_FALSE(orvane_binding_test::engine().class_exists("HalfRegisteredProbe"));

    // Going down again is quiet, and the class can be registered afresh later.
    godot::GDExtensionBinding::deinitialize_level(&level, GDEXTENSION_INITIALIZATION_EDITOR);
    EXPECT_TRUE(terminated);
    level.init_callback = [](godot::ModuleInitializationLevel) {
        GDREGISTER_CLASS(HalfRegisteredProbe);
    };
    godot::GDExtensionBinding::initialize_level(&level, GDEXTENSION_INITIALIZATION_EDITOR);
    EXPECT_TRUE(orvane_binding_test::engine().class_exists("HalfRegisteredProbe"));
    godot::GDExtensionBinding::deinitialize_level(&level, GDEXTENSION_INITIALIZATION_EDITOR);
    EXPECT_FALSE(orvane_binding_test::engine().class_exists("HalfRegisteredProbe"));
}

}  // namespace
