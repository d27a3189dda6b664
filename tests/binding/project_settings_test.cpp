// The engine's ProjectSettings singleton through the layer: one wrapper of the engine's object,
// settings read with a default, written, overwritten and erased. Skipped while the engine has no
// such singleton (then only the layer's report of the missing singleton is checked).
#include <godot_cpp/classes/global_constants.hpp>
#include <godot_cpp/classes/project_settings.hpp>
#include <godot_cpp/variant/dictionary.hpp>

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "layer_engine.hpp"
#include "value_printers.hpp"

using godot::Dictionary;
using godot::Object;
using godot::PackedInt32Array;
using godot::ProjectSettings;
using godot::String;
using godot::Variant;

namespace {

class ProjectSettingsTest : public orvane_binding_test::LayerTest {
protected:
    // Runs before each test. Both the failed assertion and the skip keep the test body from
    // running, so the bodies use the pointer without checking it. Taking the error lines first
    // also lets the inherited TearDown, which still runs after a skip, find none.
    void SetUp() override {
        settings = ProjectSettings::get_singleton();
        if (settings == nullptr) {
            // Whatever the engine said about it, the layer's own line comes last.
            const std::vector<std::string> errors = orvane_binding_test::take_errors();
            // An assertion, not an expectation, because back() on an empty vector is undefined.
            ASSERT_FALSE(errors.empty());
            EXPECT_EQ(errors.back(), "ERROR: Parameter \"singleton_obj\" is null.");
            GTEST_SKIP() << "the engine has no ProjectSettings singleton";
        }
    }

    // Borrowed from get_singleton(); the fixture does not delete it.
    ProjectSettings *settings = nullptr;
};

// The same value with the same type (an int and a float that compare equal are different
// settings).
void expect_same(const Variant &p_actual, const Variant &p_expected, const std::string &p_what) {
    EXPECT_EQ(p_actual.get_type(), p_expected.get_type()) << p_what;
    EXPECT_EQ(p_actual, p_expected) << p_what;
}

TEST_F(ProjectSettingsTest, IsOneWrapperOfTheEnginesObject) {
    // SetUp already asked once, so this second request must return the very same pointer, not a
    // new wrapper around the same engine object.
    EXPECT_EQ(ProjectSettings::get_singleton(), settings);
    ASSERT_NE(settings->_owner, nullptr);
    // A Variant holding the engine's object gives back the same wrapper.
    const Variant held(static_cast<const Object *>(settings));
    EXPECT_EQ(held.get_type(), Variant::OBJECT);
    // The Variant carries the engine's object, and converting it back has to find the existing
    // wrapper. Comparing addresses would expose a second one.
    EXPECT_EQ(static_cast<Object *>(held), static_cast<Object *>(settings));
}

TEST_F(ProjectSettingsTest, AnAbsentSettingGivesTheDefault) {
    struct Case {
        const char *name;
        Variant default_value;
    };
    // The defaults cover several types, since the value has to come back with its type unchanged.
    // The text literal is split after \xa9 because a hex escape takes in all hex digits that
    // follow, and the "fa" of "faut" would be among them.
    const Case cases[] = {
        {"orvane_vm/run_all/step_limit", Variant(int64_t(0))},
        {"orvane_tests/absent/negative", Variant(int64_t(-7))},
        {"orvane_tests/absent/text", Variant(String::utf8("d\xc3\xa9"
                                                          "faut"))},
        {"orvane_tests/absent/float", Variant(0.5)},
        {"orvane_tests/absent/nil", Variant()},
    };
    for (const Case &c : cases) {
        // Checked before reading, so that a default coming back can be put down to the setting
        // being absent and not to a stored value that happens to match.
        EXPECT_FALSE(settings->has_setting(String(c.name))) << c.name;
        expect_same(settings->get_setting(String(c.name), c.default_value), c.default_value,
                    c.name);
    }
    // Without a default: null.
    expect_same(settings->get_setting(String("orvane_tests/absent/text")), Variant(), "no default");
}

// Writes each setting twice and reads it after each write, always offering a default that must not
// be used. The engine is shared by the tests and these settings are not erased here, so the other
// tests in the file work under different name prefixes.
TEST_F(ProjectSettingsTest, ASetSettingIsReadBackInsteadOfTheDefault) {
    PackedInt32Array numbers;
    numbers.push_back(3);
    numbers.push_back(-1);
    struct Case {
        const char *name;
        Variant value;
        Variant replacement;
    };
    // Several replacements are "empty" values: false, an empty string, an empty array. They must
    // still count as set, since only null erases. The type_change case goes from the integer 1 to
    // the string "1", so the type has to be replaced along with the value.
    const Case cases[] = {
        {"orvane_tests/set/int", Variant(std::numeric_limits<int64_t>::max()),
         Variant(std::numeric_limits<int64_t>::min())},
        {"orvane_tests/set/bool", Variant(true), Variant(false)},
        {"orvane_tests/set/text", Variant(String::utf8("\xe2\x82\xac 10")), Variant(String())},
        {"orvane_tests/set/type_change", Variant(int64_t(1)), Variant(String("1"))},
        {"orvane_tests/set/packed", Variant(numbers), Variant(PackedInt32Array())},
    };
    // Equal to none of the values in the table, so a read that fell back to it would be noticed.
    const Variant default_value(String("default"));
    for (const Case &c : cases) {
        const String name(c.name);
        settings->set_setting(name, c.value);
        EXPECT_TRUE(settings->has_setting(name)) << c.name;
        expect_same(settings->get_setting(name, default_value), c.value, c.name);

        settings->set_setting(name, c.replacement);
        EXPECT_TRUE(settings->has_setting(name)) << c.name;
        expect_same(settings->get_setting(name, default_value), c.replacement, c.name);
    }
}

TEST_F(ProjectSettingsTest, SettingNullErasesTheSetting) {
    const String name("orvane_tests/erased");
    settings->set_setting(name, Variant(int64_t(5)));
    ASSERT_TRUE(settings->has_setting(name));
    settings->set_setting(name, Variant());
    EXPECT_FALSE(settings->has_setting(name));
    // The default 9 differs from the erased 5, which tells a real fallback from a stale value.
    expect_same(settings->get_setting(name, Variant(int64_t(9))), Variant(int64_t(9)), "erased");
}

// The engine's entry for a setting in its property list, as one line ("" when it has none).
std::string listed(const std::string &p_name) {
    // Asks the engine directly and not through the layer, so the result shows what actually
    // arrived on the engine's side.
    for (const orvane::engine::PropertyInfo &info :
         orvane_binding_test::engine().project_settings_property_list()) {
        if (info.name == p_name) {
            // Folding the entry into one string lets a test compare all its parts at once, for
            // example "int hint 1 '0,100,1,or_greater' usage 6".
            return orvane::engine::Value::type_name(info.type) + " hint " +
                   std::to_string(info.hint) + " '" + info.hint_string + "' usage " +
                   std::to_string(info.usage);
        }
    }
    return "";
}

// A setting described as a plug-in describes its own: the engine keeps the initial value, the
// basic flag and the description the layer hands over, and refuses them for an absent setting.
TEST_F(ProjectSettingsTest, DescribesASettingToTheEngine) {
    const String name("orvane_tests/described/limit");
    settings->set_setting(name, Variant(int64_t(12)));
    // The initial value 0 differs from the current value 12, so storing one in place of the other
    // would show up in the checks below.
    settings->set_initial_value(name, Variant(int64_t(0)));
    settings->set_as_basic(name, true);
    Dictionary info;
    // set() returns whether the entry was stored; "name" is the key that ties the description to
    // the setting.
    EXPECT_TRUE(info.set("name", name));
    EXPECT_TRUE(info.set("type", static_cast<int64_t>(Variant::INT)));
    EXPECT_TRUE(info.set("hint", static_cast<int64_t>(godot::PROPERTY_HINT_RANGE)));
    EXPECT_TRUE(info.set("hint_string", "0,100,1,or_greater"));
    settings->add_property_info(info);
    EXPECT_EQ(
        orvane_binding_test::engine().project_setting_initial_value("orvane_tests/described/limit"),
        orvane::engine::Value(int64_t(0)));
    // Marking the setting as basic adds bit 27 to the usage: 6 | 134217728 is 134217734. Clearing
    // the mark below must remove that bit alone and leave 6, with type and hint untouched.
    EXPECT_EQ(listed("orvane_tests/described/limit"),
              "int hint 1 '0,100,1,or_greater' usage " + std::to_string(6 | (1 << 27)));
    settings->set_as_basic(name, false);
    EXPECT_EQ(listed("orvane_tests/described/limit"), "int hint 1 '0,100,1,or_greater' usage 6");
    expect_same(settings->get_setting(name), Variant(int64_t(12)), "value unchanged");

    const String absent("orvane_tests/described/absent");
    // Three calls on a name that was never set, each expected to be refused with one line. Their
    // order matters, since the lines are compared as a sequence.
    settings->set_initial_value(absent, Variant(int64_t(1)));
    settings->set_as_basic(absent, true);
    Dictionary absent_info;
    absent_info.set("name", absent);
    absent_info.set("type", static_cast<int64_t>(Variant::INT));
    settings->add_property_info(absent_info);
    // An exact match also proves that describing the existing setting above reported nothing, as
    // no lines were taken in between.
    EXPECT_EQ(orvane_binding_test::take_errors(),
              (std::vector<std::string>{
                  "ERROR: Request for nonexistent project setting: "
                  "'orvane_tests/described/absent'.",
                  "ERROR: Request for nonexistent project setting: "
                  "'orvane_tests/described/absent'.",
                  "ERROR: Condition \"!props.has(pinfo.name)\" is true.",
              }));
    // A refused call must not create the setting as a side effect.
    EXPECT_FALSE(settings->has_setting(absent));
    // Erases the described setting, so it does not stay in the shared engine for later tests.
    settings->set_setting(name, Variant());
}

TEST_F(ProjectSettingsTest, NamesAreExact) {
    settings->set_setting(String("orvane_tests/exact/Name"), Variant(int64_t(1)));
    // Near misses of the stored name: other case, a trailing space, the parent path and a name one
    // letter short. They catch folding, trimming and prefix matching.
    const char *others[] = {"orvane_tests/exact/name", "orvane_tests/exact/Name ",
                            "orvane_tests/exact", "orvane_tests/exact/Nam"};
    for (const char *other : others) {
        EXPECT_FALSE(settings->has_setting(String(other))) << other;
    }
    settings->set_setting(String("orvane_tests/exact/Name"), Variant());
}

}  // namespace
