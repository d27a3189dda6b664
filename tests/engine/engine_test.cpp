// The engine stand-in on its own, driven with the test-only probe extension (probe_plugin.cpp).
#include <orvane_engine/engine.hpp>
#include <orvane_test/platform_tags.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <new>
#include <ostream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using orvane::engine::CallResult;
using orvane::engine::describe_call_error;
using orvane::engine::Engine;
using orvane::engine::EngineOptions;
using orvane::engine::Instance;
using orvane::engine::LibraryTarget;
using orvane::engine::LoadResult;
using orvane::engine::Value;
using orvane::engine::Version;

// Path of the probe library, handed in by the build as a macro.
const std::string kProbeLibrary = ORVANE_ENGINE_PROBE_LIBRARY;
// Debug entries of this build's architecture on another platform, and of another architecture on
// this platform: the host picks neither.
const std::string kOtherPlatformEntry =
    orvane_test::kOtherPlatformTag + ".debug." + orvane_test::kArchTag;
const std::string kOtherArchEntry =
    orvane_test::kPlatformTag + ".debug." + orvane_test::kOtherArchTag;

// A scratch folder per test, removed afterwards.
class ScratchFolder {
public:
    // Names the folder after the running test, so it can be used just while one is running:
    // outside a test there is no current test info. Two of these alive at once in the same test
    // would share one path, and the second would empty the first.
    ScratchFolder() {
        const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "_" + info->name();
        for (char &c : name) {
            // The cast matters because std::isalnum is undefined for negative values, which a
            // plain char can have. The replacement matters for parameterised tests, whose names
            // contain slashes: "Engine/LoaderErrors" becomes "Engine_LoaderErrors" instead of a
            // folder inside a folder.
            if (!std::isalnum(static_cast<unsigned char>(c))) {
                c = '_';
            }
        }
        // The process id keeps test processes that run side by side out of each other's folders.
        path_ =
            fs::temp_directory_path() / ("orvane_engine_" + std::to_string(getpid()) + "_" + name);
        // Process ids come round again, so a folder left by a run that was cut short may already
        // be here.
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~ScratchFolder() { fs::remove_all(path_); }

    // Writes the text as it is and returns the full path. Missing parent folders are made first,
    // so "bin/fake.so" works, and an existing file is replaced. The stream is a temporary, closed
    // at the end of its statement, so the file is complete before the path is used.
    std::string write(const std::string &p_name, const std::string &p_text) const {
        const fs::path file = path_ / p_name;
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << p_text;
        return file.string();
    }
    // Nothing is created or checked, so this also gives paths to files that should be missing.
    // Without a name it is the folder itself.
    std::string path(const std::string &p_name = "") const { return (path_ / p_name).string(); }

private:
    fs::path path_;
};

// Text of a well-formed .gdextension file. The default minimum equals the version an Engine has by
// default, 4.4.1, so a test that passes no minimum is not stopped by the version check.
std::string gdextension(const std::string &p_entry, const std::string &p_library,
                        const std::string &p_minimum = "4.4.1") {
    return "[configuration]\n\nentry_symbol = \"" + p_entry + "\"\ncompatibility_minimum = \"" +
           p_minimum + "\"\n\n[libraries]\n\n" + orvane_test::own_entries(p_library);
}

// --- loader errors ---

struct LoadErrorCase {
    const char *name;
    std::function<std::string(const ScratchFolder &)> make_file;  // returns the path to load
    std::string expected;  // a part of the error message ({} stands for the file's path)
};

// Test listings show the case by name, not as a dump of its bytes.
void PrintTo(const LoadErrorCase &p_case, std::ostream *p_out) {
    *p_out << p_case.name;
}

// Holds nothing of its own; it exists to hand one LoadErrorCase to each run of the test.
class LoaderErrors : public ::testing::TestWithParam<LoadErrorCase> {};

// One body for the whole table: write the file, try to load it, compare the message, and then
// check that the engine looks as if nothing had been attempted.
TEST_P(LoaderErrors, GiveAMessageAndLoadNothing) {
    ScratchFolder folder;
    const std::string path = GetParam().make_file(folder);
    Engine engine;
    LoadResult result = engine.load(path);
    EXPECT_FALSE(result);
    EXPECT_EQ(result.extension, nullptr);
    // A copy, because the parameter is shared and read-only while the marker has to be replaced.
    std::string expected = GetParam().expected;
    const size_t marker = expected.find("{}");
    if (marker != std::string::npos) {
        // Replaces one marker, so an expected text may hold "{}" at most once.
        expected.replace(marker, 2, path);
    }
    EXPECT_NE(result.error.find(expected), std::string::npos)
        << "error: " << result.error << "\nexpected to contain: " << expected;
    // A failed load may not leave a half-registered extension, a class or a printed line behind.
    EXPECT_TRUE(engine.extensions().empty());
    EXPECT_TRUE(engine.extension_class_names().empty());
    EXPECT_TRUE(engine.printed_lines().empty());
}

// The cases follow a load from opening the file, through its syntax, required keys and versions,
// to the library and its entry function. A new case should be correct up to the step it is about,
// or an earlier check answers first. The device case works because reading stops at the size
// limit; waiting for the end of /dev/zero would not finish.
const LoadErrorCase kLoadErrorCases[] = {
    {"MissingFile", [](const ScratchFolder &f) { return f.path("absent.gdextension"); },
     "Cannot open '{}': no such file."},
    {"Folder", [](const ScratchFolder &f) { return f.path(); }, "it is a folder"},
    {"LargerThanAMebibyte",
     [](const ScratchFolder &f) {
         // The section line adds 16 bytes to the 1048576 newlines, so the file is just over 1 MiB.
         return f.write("x.gdextension", "[configuration]\n" + std::string(1 << 20, '\n'));
     },
     "'{}' is larger than 1 MiB"},
    {"EndlessDevice", [](const ScratchFolder &) { return std::string("/dev/zero"); },
     "'/dev/zero' is larger than 1 MiB"},
    {"NotAnIniFile",
     [](const ScratchFolder &f) {
         return f.write("x.gdextension", "[configuration]\nno equals\n");
     },
     "'{}' is not a valid .gdextension file: syntax error at line 2."},
    {"UnclosedSection",
     [](const ScratchFolder &f) { return f.write("x.gdextension", "[configuration\n"); },
     "syntax error at line 1"},
    {"NulByte",
     [](const ScratchFolder &f) {
         // The NUL is appended to a std::string as a single char. Written inside the literal it
         // would end the text there, as the conversion from a char pointer stops at the first NUL.
         return f.write("x.gdextension",
                        std::string("[configuration]\nentry_symbol = \"a") + '\0' + "b\"\n");
     },
     "line 2 contains a NUL byte"},
    {"OverlongLine",
     [](const ScratchFolder &f) {
         // The key, the quotes and 400 letters make a line of 417 characters.
         return f.write("x.gdextension",
                        "[configuration]\nentry_symbol = \"" + std::string(400, 'a') + "\"\n");
     },
     "line 2 is longer than"},
    {"NoEntrySymbol",
     [](const ScratchFolder &f) {
         // The minimum is present and in order, so the missing entry symbol is the one thing left
         // to report.
         return f.write("x.gdextension", "[configuration]\ncompatibility_minimum = \"4.4.1\"\n");
     },
     "'{}': [configuration] has no entry_symbol."},
    {"EmptyEntrySymbol",
     [](const ScratchFolder &f) {
         // An empty symbol is reported like a missing one.
         return f.write("x.gdextension", "[configuration]\nentry_symbol = \"\"\n");
     },
     "has no entry_symbol"},
    {"NoCompatibilityMinimum",
     [](const ScratchFolder &f) {
         return f.write("x.gdextension", "[configuration]\nentry_symbol = \"engine_probe_init\"\n");
     },
     "has no compatibility_minimum"},
    {"CompatibilityMinimumNotAVersion",
     [](const ScratchFolder &f) {
         return f.write("x.gdextension", gdextension("engine_probe_init", kProbeLibrary, "4.x"));
     },
     "compatibility_minimum \"4.x\" is not a version"},
    {"CompatibilityMinimumTooOld",
     [](const ScratchFolder &f) {
         // "4.0" counts as 4.0.0, which is below the lowest minimum that a file may state. This is
         // separate from the comparison with the engine's own version in the next case.
         return f.write("x.gdextension", gdextension("engine_probe_init", kProbeLibrary, "4.0"));
     },
     "older than 4.1.0"},
    {"EngineOlderThanCompatibilityMinimum",
     [](const ScratchFolder &f) {
         // "4.5" appears in the message as 4.5.0: a missing patch number counts as 0. The engine
         // has its default version, 4.4.1, and is therefore too old.
         return f.write("x.gdextension", gdextension("engine_probe_init", kProbeLibrary, "4.5"));
     },
     "'{}' needs Godot 4.5.0 or later (compatibility_minimum), but this engine is 4.4.1."},
    {"NoLibrariesSection",
     [](const ScratchFolder &f) {
         // Written by hand because gdextension() would add the [libraries] section that is meant
         // to be missing.
         return f.write("x.gdextension",
                        "[configuration]\nentry_symbol = \"engine_probe_init\"\n"
                        "compatibility_minimum = \"4.4.1\"\n");
     },
     "'{}': no [libraries] entry for " + orvane_test::kPlatformTag + "." + orvane_test::kArchTag},
    {"OnlyOtherPlatforms",
     [](const ScratchFolder &f) {
         // Here the section exists, yet its keys name a release build for macOS, a different
         // platform and a different architecture. The message is the same as without a section.
         return f.write("x.gdextension",
                        "[configuration]\nentry_symbol = \"engine_probe_init\"\n"
                        "compatibility_minimum = \"4.4.1\"\n[libraries]\n"
                        "macos.release = \"a.dylib\"\n" +
                            kOtherPlatformEntry + " = \"a\"\n" + kOtherArchEntry + " = \"b\"\n");
     },
     "no [libraries] entry for " + orvane_test::kPlatformTag + "." + orvane_test::kArchTag},
    {"LibraryFileMissing",
     [](const ScratchFolder &f) {
         return f.write("x.gdextension", gdextension("engine_probe_init", "res://bin/absent.so"));
     },
     "does not exist."},
    {"LibraryNotALibrary",
     [](const ScratchFolder &f) {
         // The file is really there, so this gets past the check for a missing library and fails
         // when the library is opened.
         f.write("bin/fake.so", "not an ELF file\n");
         return f.write("x.gdextension", gdextension("engine_probe_init", "bin/fake.so"));
     },
     "Cannot open library '"},
    {"EntrySymbolMissing",
     [](const ScratchFolder &f) {
         // The library opens this time; what fails is the search for the symbol in it.
         return f.write("x.gdextension", gdextension("no_such_entry", kProbeLibrary));
     },
     "Entry symbol 'no_such_entry' not found in '" + kProbeLibrary + "'."},
    {"EntryReturnsZero",
     [](const ScratchFolder &f) {
         // The entry function is found and called but answers 0. The message ends with the error
         // line that the probe printed, so the reason for the refusal reaches the caller.
         return f.write("x.gdextension", gdextension("engine_probe_refuse", kProbeLibrary));
     },
     "Entry function 'engine_probe_refuse' of '" + kProbeLibrary +
         "' returned 0: the library refused to load. ERROR: probe refuses"},
};

// Uses the case names in the test names. GoogleTest accepts letters, digits and underscores there
// and wants them unique, so a new case needs such a name.
INSTANTIATE_TEST_SUITE_P(Engine, LoaderErrors, ::testing::ValuesIn(kLoadErrorCases),
                         [](const auto &p_info) { return std::string(p_info.param.name); });

// An entry (or any callback) of an extension that throws is caught at the interface: a
// std::bad_alloc fails the load with "out of memory" and marks the engine.
GDExtensionBool entry_out_of_memory(GDExtensionInterfaceGetProcAddress, GDExtensionClassLibraryPtr,
                                    GDExtensionInitialization *) {
    // No memory is really used up; the exception by itself must lead to the out-of-memory result.
    throw std::bad_alloc();
}

GDExtensionBool entry_throwing(GDExtensionInterfaceGetProcAddress, GDExtensionClassLibraryPtr,
                               GDExtensionInitialization *) {
    // The text turns up again in the error line that the test expects, after "the entry function:
    // ".
    throw std::runtime_error("no luck");
}

// open_in_process takes an entry function of this program, so neither a file nor a library is
// needed. An ordinary exception ends like an entry that returned 0, with its text on an error
// line, while std::bad_alloc has a message of its own and also sets a flag on the engine.
TEST(LibraryEntry, AnExceptionFromTheEntryFailsTheLoad) {
    Engine engine;
    const LoadResult thrown = engine.open_in_process("thrower", &entry_throwing);
    EXPECT_FALSE(thrown);
    EXPECT_NE(thrown.error.find("returned 0"), std::string::npos) << thrown.error;
    EXPECT_EQ(engine.error_lines(),
              std::vector<std::string>{"ERROR: the entry function: no luck."});
    // Asked between the two loads, so that the flag seen later can be put down to the second one.
    EXPECT_FALSE(engine.ran_out_of_memory());

    const LoadResult out = engine.open_in_process("hungry", &entry_out_of_memory);
    EXPECT_FALSE(out);
    EXPECT_EQ(out.error, "Cannot load 'hungry': out of memory.");
    EXPECT_TRUE(engine.ran_out_of_memory());
    EXPECT_TRUE(engine.extensions().empty());
}

// --- finding the library ---

TEST(LibraryEntry, DebugOrReleaseEntryAfterTheTarget) {
    ScratchFolder folder;
    // Both entries fit this platform, but the release one names a file that does not exist. An
    // error naming that file therefore proves that the release entry was picked, while a
    // successful load proves the debug one.
    const std::string path = folder.write(
        "x.gdextension",
        "[configuration]\nentry_symbol = \"engine_probe_init\"\ncompatibility_minimum = "
        "\"4.4\"\n[libraries]\n" +
            orvane_test::entry_key("debug") + " = \"" + kProbeLibrary + "\"\n" +
            orvane_test::entry_key("release") + " = \"absent_release.so\"\n");
    for (LibraryTarget target : {LibraryTarget::Debug, LibraryTarget::Release}) {
        EngineOptions options;
        options.target = target;
        Engine engine(options);
        LoadResult result = engine.load(path);
        if (target == LibraryTarget::Debug) {
            EXPECT_TRUE(result) << result.error;
        } else {
            EXPECT_NE(result.error.find("absent_release.so' does not exist."), std::string::npos)
                << result.error;
        }
    }
}

// The entry of the build's own platform and architecture, whatever else the file lists and in
// whatever order; of those that fit, the one with the most tags. {} stands for the probe library.
TEST(LibraryEntry, TheBuildsOwnPlatformAndArchitectureAreChosen) {
    const std::string own = orvane_test::entry_key("debug");
    // Leaves out the architecture, so it fits this build but with one tag less than the full key.
    const std::string platform_only = orvane_test::kPlatformTag + ".debug";
    const std::string other_release =
        orvane_test::kOtherPlatformTag + ".release." + orvane_test::kArchTag;
    // The first two rows hold the same entries in different orders. In the third, platform_only
    // fits too but must lose to the full key, which has more tags. In the last the full key is
    // missing, so platform_only is the best that fits.
    const std::vector<std::vector<std::pair<std::string, std::string>>> cases = {
        {{kOtherPlatformEntry, "other_platform"}, {kOtherArchEntry, "other_arch"}, {own, "{}"}},
        {{own, "{}"}, {kOtherArchEntry, "other_arch"}, {kOtherPlatformEntry, "other_platform"}},
        {{other_release, "other_release"}, {platform_only, "platform_only"}, {own, "{}"}},
        {{kOtherArchEntry, "other_arch"}, {platform_only, "{}"}},
    };
    for (const auto &entries : cases) {
        std::string lines;
        for (const auto &[key, library] : entries) {
            // An entry that should lose points to a file ending in ".absent", which does not
            // exist, so choosing it makes the load fail instead of passing unnoticed.
            lines +=
                key + " = \"" + (library == "{}" ? kProbeLibrary : library + ".absent") + "\"\n";
        }
        // Adds the entries of the current row to a failure message, which otherwise would not tell
        // the rows apart.
        SCOPED_TRACE(lines);
        // Made inside the loop: the folder of one row is removed at the end of its round, before
        // the next one claims the same path.
        ScratchFolder folder;
        const std::string path = folder.write(
            "x.gdextension",
            "[configuration]\nentry_symbol = \"engine_probe_init\"\ncompatibility_minimum = "
            "\"4.4\"\n[libraries]\n" +
                lines);
        EngineOptions options;
        options.target = LibraryTarget::Debug;
        Engine engine(options);
        LoadResult result = engine.load(path);
        // An ASSERT, because the next line goes through result.extension, which is null after a
        // failed load.
        ASSERT_TRUE(result) << result.error;
        // The two paths may be spelt differently, for instance through a symbolic link, so both
        // are resolved before they are compared.
        EXPECT_EQ(fs::canonical(result.extension->library_path()), fs::canonical(kProbeLibrary));
    }
}

TEST(LibraryEntry, PathsResolveAgainstProjectOrFileFolder) {
    ScratchFolder folder;
    folder.write("project.godot", "config_version=5\n");
    fs::create_directories(folder.path("addons/probe/bin"));
    // A real copy of the probe, two levels below the file's own folder in name but loadable
    // through each of the good spellings.
    fs::copy_file(kProbeLibrary, folder.path("addons/probe/bin/probe.so"));
    struct Case {
        std::string library;
        std::string project_folder;
        bool loads;
    };
    // The last two rows use the same library path. With addons/probe as the project folder it
    // leads to the copy; without it the root is the folder holding project.godot, which has no bin
    // folder.
    const Case cases[] = {
        {"res://addons/probe/bin/probe.so", "", true},  // project.godot found above the file
        {"bin/probe.so", "", true},                     // relative to the .gdextension file
        {folder.path("addons/probe/bin/probe.so"), "", true},
        {"res://bin/probe.so", folder.path("addons/probe"), true},  // project folder override
        {"res://bin/probe.so", "", false},
    };
    for (const Case &c : cases) {
        // The same file is overwritten in each round, so just its library path changes, not its
        // place.
        const std::string path = folder.write("addons/probe/probe.gdextension",
                                              gdextension("engine_probe_init", c.library));
        EngineOptions options;
        options.project_folder = c.project_folder;
        Engine engine(options);
        LoadResult result = engine.load(path);
        EXPECT_EQ(static_cast<bool>(result), c.loads) << c.library << ": " << result.error;
        if (result) {
            EXPECT_EQ(fs::canonical(result.extension->library_path()),
                      fs::canonical(folder.path("addons/probe/bin/probe.so")));
        }
    }
}

// The probe is the same in each row and the engine merely claims another version. The numbers are
// compared from the left: 4.3.9 is too old despite its higher patch number, and 5.0.0 is new
// enough despite its lower minor number.
TEST(LibraryEntry, CompatibilityMinimumAgainstEngineVersion) {
    ScratchFolder folder;
    const std::string path =
        folder.write("x.gdextension", gdextension("engine_probe_init", kProbeLibrary, "4.4.1"));
    const std::pair<Version, bool> cases[] = {
        {{4, 4, 0}, false}, {{4, 3, 9}, false}, {{3, 9, 9}, false},
        {{4, 4, 1}, true},  {{4, 5, 0}, true},  {{5, 0, 0}, true},
    };
    for (const auto &c : cases) {
        EngineOptions options;
        options.version = c.first;
        Engine engine(options);
        EXPECT_EQ(static_cast<bool>(engine.load(path)), c.second) << c.first.to_string();
    }
}

TEST(VersionText, Parses) {
    // A null second text marks input that must be refused. One to three numbers are accepted, with
    // missing ones read as 0. Refused are empty parts, a fourth part, letters, a sign, and a
    // number too large for 32 bits.
    const std::pair<const char *, const char *> cases[] = {
        {"4", "4.0.0"},  {"4.1", "4.1.0"}, {"4.4.1", "4.4.1"}, {"10.20.30", "10.20.30"},
        {"", nullptr},   {"4.", nullptr},  {".4", nullptr},    {"4.4.1.1", nullptr},
        {"4a", nullptr}, {"-4", nullptr},  {"4..1", nullptr},  {"99999999999", nullptr},
    };
    for (const auto &c : cases) {
        // Starts with a value that no good row produces, so the text check below also shows that a
        // refused parse leaves its output alone.
        Version version{7, 7, 7};
        EXPECT_EQ(Version::parse(c.first, &version), c.second != nullptr) << c.first;
        EXPECT_EQ(version.to_string(), c.second != nullptr ? c.second : "7.7.7") << c.first;
    }
}

// --- with the probe loaded ---

class Probe : public ::testing::Test {
protected:
    // Writes a description of the probe library with the given entry function and returns its
    // path. The probe has several entries that behave differently, so the entry name selects the
    // behaviour under test.
    std::string file(const std::string &p_entry) {
        return folder_.write(p_entry + ".gdextension", gdextension(p_entry, kProbeLibrary));
    }
    // Belongs to the fixture, so it outlives the engines, which are locals of the test bodies.
    ScratchFolder folder_;
};

// The entry looks names up and prints what it finds, which makes the answers visible here. A
// withheld function looks to the extension just like one that does not exist: both are "missing".
TEST_F(Probe, GetProcAddressKnowsItsNamesAndHonoursWithheldOnes) {
    EngineOptions options;
    // Differs from the default in each number, so the version that the probe prints must come from
    // these options. It is also above the file's minimum of 4.4.1, without which the entry would
    // not be reached.
    options.version = Version{5, 0, 2};
    options.withheld_functions = {"mem_alloc"};
    Engine engine(options);
    EXPECT_FALSE(engine.load(file("engine_probe_lookup")));  // it returns 0 after looking
    EXPECT_EQ(engine.printed_lines(),
              (std::vector<std::string>{"found get_godot_version", "missing mem_alloc",
                                        "found classdb_register_extension_class4",
                                        "missing no_such_function", "version 5.0.2",
                                        "path " + kProbeLibrary}));
    // Asks for no name at all: the answer is null as well, and no engine object is needed to ask.
    EXPECT_EQ(Engine::get_proc_address(nullptr), nullptr);
}

TEST_F(Probe, LevelsGoUpAndDownInOrder) {
    Engine engine;
    // open stops before the first level, where load goes on to bring levels up, so the test can
    // take the steps itself.
    LoadResult result = engine.open(file("engine_probe_init"));
    ASSERT_TRUE(result) << result.error;
    orvane::engine::Extension &extension = *result.extension;
    // Minus one means that no level is up yet.
    EXPECT_EQ(extension.current_level(), -1);
    EXPECT_EQ(extension.minimum_level(), GDEXTENSION_INITIALIZATION_SCENE);
    // An empty text means success, so a non-empty one is the refusal. From -1 the next step is
    // level 0, and skipping to the scene level is not allowed, even though it is the extension's
    // minimum.
    EXPECT_NE(extension.initialize_level(GDEXTENSION_INITIALIZATION_SCENE), "");  // out of order
    for (int level = 0; level <= 3; ++level) {
        EXPECT_EQ(extension.initialize_level(static_cast<GDExtensionInitializationLevel>(level)),
                  "");
        // The probe's class appears once the scene level, 2, has come up, and is missing after
        // levels 0 and 1.
        EXPECT_EQ(engine.class_exists("EngineProbe"), level >= 2) << level;
    }
    // Levels come down from the top, which is 3 here, so taking down level 0 is refused.
    EXPECT_NE(extension.deinitialize_level(GDEXTENSION_INITIALIZATION_CORE), "");  // not the top
    // Brings the remaining levels down by itself, from 3 to 0, as the printed lines below show.
    engine.unload(&extension);
    EXPECT_FALSE(engine.class_exists("EngineProbe"));
    // The two refused steps left no line, so the refusal came before the extension was called.
    EXPECT_EQ(engine.printed_lines(),
              (std::vector<std::string>{"init 0", "init 1", "init 2", "init 3", "deinit 3",
                                        "deinit 2", "deinit 1", "deinit 0"}));
    EXPECT_EQ(engine.error_lines(), std::vector<std::string>{});
}

// load goes up to the scene level, or one further to the editor level when the options say that
// this is the editor.
TEST_F(Probe, LoadBringsUpToSceneOrEditor) {
    for (bool editor : {false, true}) {
        EngineOptions options;
        options.editor = editor;
        Engine engine(options);
        LoadResult result = engine.load(file("engine_probe_init"));
        ASSERT_TRUE(result) << result.error;
        EXPECT_EQ(result.extension->current_level(), editor ? 3 : 2);
    }
}

// Reads back what the engine recorded about the probe's class, after the load that registered it
// has returned.
TEST_F(Probe, ClassDatabaseHoldsCopies) {
    Engine engine;
    ASSERT_TRUE(engine.load(file("engine_probe_init")));
    EXPECT_EQ(engine.extension_class_names(), std::vector<std::string>{"EngineProbe"});
    const orvane::engine::ClassInfo *info = engine.find_class("EngineProbe");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->parent, "RefCounted");
    EXPECT_TRUE(info->is_extension && info->is_exposed);
    EXPECT_FALSE(info->is_virtual || info->is_abstract || info->is_runtime);
    EXPECT_EQ(info->icon_path, "res://icon.svg");
    // The class comes first and the possible parent second. Object is reached through RefCounted,
    // so the whole chain is followed and not just the direct parent; the next line asks the wrong
    // way round.
    EXPECT_TRUE(engine.is_parent_class("EngineProbe", "Object"));
    EXPECT_FALSE(engine.is_parent_class("RefCounted", "EngineProbe"));
    // An ASSERT, because the loop below reads the indices 0 to 2.
    ASSERT_EQ(info->methods.size(), 3u);
    // These five arrays run in step: index 0 describes add, 1 say and 2 echo. The methods are
    // expected in this order, so a method added to the probe needs an entry in each of them.
    const char *names[] = {"add", "say", "echo"};
    const char *arguments[] = {"amount", "text", "value"};
    const GDExtensionVariantType types[] = {GDEXTENSION_VARIANT_TYPE_INT,
                                            GDEXTENSION_VARIANT_TYPE_STRING,
                                            GDEXTENSION_VARIANT_TYPE_NIL};
    // The number for echo is 6 + 131072, the other two plus one further bit. It goes with the
    // argument whose type is NIL.
    const uint32_t usages[] = {6, 6, 131078};
    const bool returns[] = {true, false, true};
    for (size_t i = 0; i < 3; ++i) {
        const auto &method = info->methods[i];
        EXPECT_EQ(method.name, names[i]);
        EXPECT_EQ(method.flags, 1u);
        EXPECT_EQ(method.has_return, returns[i]);
        ASSERT_EQ(method.arguments.size(), 1u);
        EXPECT_EQ(method.arguments[0].name, arguments[i]);
        EXPECT_EQ(method.arguments[0].type, types[i]);
        EXPECT_EQ(method.arguments[0].usage, usages[i]);
        // Just add declares its integer's width; the other two arguments carry no metadata.
        EXPECT_EQ(method.argument_metadata[0],
                  i == 0 ? GDEXTENSION_METHOD_ARGUMENT_METADATA_INT_IS_INT64
                         : GDEXTENSION_METHOD_ARGUMENT_METADATA_NONE);
    }
    EXPECT_EQ(info->methods[0].return_info.type, GDEXTENSION_VARIANT_TYPE_INT);
    EXPECT_EQ(info->methods[0].return_info.usage, 6u);
    // An unknown name gives null, so callers have to check before using the result.
    EXPECT_EQ(info->find_method("missing"), nullptr);
}

// Follows one object through copied, emptied and moved handles. The probe prints "freed" and its
// total when it is destroyed, which makes that moment visible.
TEST_F(Probe, InstancesAreFreedWithTheirLastHandle) {
    Engine engine;
    ASSERT_TRUE(engine.load(file("engine_probe_init")));
    {
        // The inner block ends the remaining handle, so the object has to be gone by the check
        // that follows it.
        Instance first = engine.create("EngineProbe");
        ASSERT_TRUE(first);
        EXPECT_EQ(first.get_class(), "EngineProbe");
        EXPECT_TRUE(first.is_ref_counted());
        EXPECT_TRUE(first.is_class("Object"));
        EXPECT_FALSE(first.is_class("Node"));
        EXPECT_EQ(engine.call(first, "add", {int64_t(7)}).value, Value(int64_t(7)));
        Instance second = first;
        EXPECT_EQ(first.reference_count(), 2u);
        // Assigning an empty handle gives up one of the two references. The object stays alive
        // through second.
        first = Instance();
        // The list may still be empty, and back() on an empty list is undefined, so that is asked
        // first. rfind with position 0 checks whether the line starts with "freed".
        EXPECT_TRUE(engine.printed_lines().empty() ||
                    engine.printed_lines().back().rfind("freed", 0) != 0);
        // Moving passes the reference on without adding one, so the count stays at 1.
        Instance third = std::move(second);
        EXPECT_EQ(third.reference_count(), 1u);
    }
    // 7 is the total that the call to add left in the object.
    EXPECT_EQ(engine.printed_lines().back(), "freed 7");

    std::string error;
    // A failed create gives an empty handle and puts the reason in the optional text.
    EXPECT_FALSE(engine.create("Nothing", &error));
    EXPECT_EQ(error, "Cannot create an instance of 'Nothing': no such class.");
    // The engine's own classes can be created too, without an extension behind them.
    Instance plain = engine.create("RefCounted");
    EXPECT_TRUE(plain && plain.is_class("Object"));
    EXPECT_EQ(plain.get_class(), "RefCounted");
}

// Calls with Values, where the engine reports a bad call instead of making it. The cases share one
// probe, so its running total records which calls got through.
TEST_F(Probe, DynamicCalls) {
    Engine engine;
    ASSERT_TRUE(engine.load(file("engine_probe_init")));
    Instance probe = engine.create("EngineProbe");
    struct Case {
        const char *method;
        std::vector<Value> args;
        GDExtensionCallErrorType error;
        std::string message;
    };
    // Just the first row may reach the method, and it brings the total to 2. The counts and types
    // in the messages come from the method's registration and from the arguments given.
    const Case cases[] = {
        {"add", {int64_t(2)}, GDEXTENSION_CALL_OK, ""},
        {"add",
         {int64_t(1), int64_t(2)},
         GDEXTENSION_CALL_ERROR_TOO_MANY_ARGUMENTS,
         "'EngineProbe::add': Method expected 1 arguments, but called with 2"},
        {"add",
         {},
         GDEXTENSION_CALL_ERROR_TOO_FEW_ARGUMENTS,
         "'EngineProbe::add': Method expected 1 arguments, but called with 0"},
        {"add",
         {Value::string("x")},
         GDEXTENSION_CALL_ERROR_INVALID_ARGUMENT,
         "'EngineProbe::add': Cannot convert argument 1 from String to int"},
        {"subtract",
         {},
         GDEXTENSION_CALL_ERROR_INVALID_METHOD,
         "'EngineProbe::subtract': Method not found"},
    };
    for (const Case &c : cases) {
        CallResult result = engine.call(probe, c.method, c.args);
        EXPECT_EQ(result.error.error, c.error) << c.method;
        EXPECT_EQ(result.message, c.message);
        EXPECT_EQ(result.ok(), c.error == GDEXTENSION_CALL_OK);
    }
    // Adding 0 reads the total. It is still 2, so none of the refused calls was carried out, not
    // even the one that had a good first argument.
    EXPECT_EQ(engine.call(probe, "add", {int64_t(0)}).value, Value(int64_t(2)));
    // An empty handle has no class, so the message names the method alone.
    const CallResult on_null = engine.call(Instance(), "add", {int64_t(0)});
    EXPECT_EQ(on_null.error.error, GDEXTENSION_CALL_ERROR_INSTANCE_IS_NULL);
    EXPECT_EQ(on_null.message, "'add': Instance is null");
    // A plain engine object has no extension method: not found, as the engine says.
    const CallResult on_plain = engine.call(engine.create("RefCounted"), "add", {int64_t(0)});
    EXPECT_EQ(on_plain.error.error, GDEXTENSION_CALL_ERROR_INVALID_METHOD);
    EXPECT_EQ(on_plain.message, "'RefCounted::add': Method not found");
    engine.call(probe, "say", {Value::string("hello")});
    EXPECT_EQ(engine.printed_lines().back(), "hello");
}

// The engine's texts for call errors, as Object.callv prints them after "Error calling method from
// 'callv': ". Without an object there is no class before the method's name.
TEST(CallErrors, AreTheEnginesTexts) {
    // The meaning of the error's numbers depends on its kind. For a wrong argument count, the last
    // number is the count expected. For a wrong type, the middle number is the argument's index
    // and the last one the type wanted. Indices count from 0 but the text from 1, so index 1 reads
    // "argument 2".
    const struct {
        GDExtensionCallError error;
        const char *class_name;
        // The types passed in the call. Its length supplies "called with 2", and an index beyond
        // its end, such as 3 with one type given, yields the "missing argptr" wording.
        std::vector<GDExtensionVariantType> given;
        const char *text;
    } cases[] = {
        {{GDEXTENSION_CALL_OK, 0, 0}, "C", {}, ""},
        {{GDEXTENSION_CALL_ERROR_INVALID_METHOD, 0, 0}, "C", {}, "'C::m': Method not found"},
        {{GDEXTENSION_CALL_ERROR_TOO_MANY_ARGUMENTS, 0, 1},
         "C",
         {GDEXTENSION_VARIANT_TYPE_INT, GDEXTENSION_VARIANT_TYPE_INT},
         "'C::m': Method expected 1 arguments, but called with 2"},
        {{GDEXTENSION_CALL_ERROR_TOO_FEW_ARGUMENTS, 0, 2},
         "C",
         {},
         "'C::m': Method expected 2 arguments, but called with 0"},
        {{GDEXTENSION_CALL_ERROR_INVALID_ARGUMENT, 1, GDEXTENSION_VARIANT_TYPE_PACKED_INT32_ARRAY},
         "C",
         {GDEXTENSION_VARIANT_TYPE_INT, GDEXTENSION_VARIANT_TYPE_NIL},
         "'C::m': Cannot convert argument 2 from Nil to PackedInt32Array"},
        {{GDEXTENSION_CALL_ERROR_INVALID_ARGUMENT, 3, GDEXTENSION_VARIANT_TYPE_OBJECT},
         "C",
         {GDEXTENSION_VARIANT_TYPE_INT},
         "'C::m': Cannot convert argument 4 from [missing argptr, type unknown] to Object"},
        {{GDEXTENSION_CALL_ERROR_INSTANCE_IS_NULL, 0, 0}, "", {}, "'m': Instance is null"},
        {{GDEXTENSION_CALL_ERROR_METHOD_NOT_CONST, 0, 0},
         "C",
         {},
         "'C::m': Method not const in const instance"},
        {{static_cast<GDExtensionCallErrorType>(7), 0, 0}, "C", {}, "'C::m': Unknown call error 7"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(describe_call_error(c.error, c.class_name, "m", nullptr, c.given), c.text);
    }
}

// A pointer call hands over bare addresses, so the method itself cannot notice a wrong type or
// count. The engine has to compare the Values with the registered signature before it calls.
TEST_F(Probe, PointerCallsCheckTypesBeforeCalling) {
    Engine engine;
    ASSERT_TRUE(engine.load(file("engine_probe_init")));
    Instance probe = engine.create("EngineProbe");
    // 2 to the power of 40 does not fit in 32 bits, so an argument or result cut to that size
    // would show.
    EXPECT_EQ(engine.ptrcall_as<int64_t>(probe, "add", int64_t(1) << 40).value, int64_t(1) << 40);
    struct Case {
        const char *method;
        std::vector<Value> args;
        GDExtensionCallErrorType error;
        int32_t argument;
        // A count or a type, depending on the error. For add without arguments it is the 1
        // argument expected; for add with 1.5 it is the type int.
        int32_t expected;
    };
    const Case cases[] = {
        {"add", {1.5}, GDEXTENSION_CALL_ERROR_INVALID_ARGUMENT, 0, GDEXTENSION_VARIANT_TYPE_INT},
        {"add", {}, GDEXTENSION_CALL_ERROR_TOO_FEW_ARGUMENTS, 0, 1},
        {"add", {int64_t(1), int64_t(1)}, GDEXTENSION_CALL_ERROR_TOO_MANY_ARGUMENTS, 0, 1},
        {"say",
         {int64_t(1)},
         GDEXTENSION_CALL_ERROR_INVALID_ARGUMENT,
         0,
         GDEXTENSION_VARIANT_TYPE_STRING},
        {"nothing", {}, GDEXTENSION_CALL_ERROR_INVALID_METHOD, 0, 0},
    };
    for (const Case &c : cases) {
        CallResult result = engine.ptrcall(probe, c.method, c.args);
        EXPECT_EQ(result.error.error, c.error) << c.method;
        EXPECT_EQ(result.error.argument, c.argument);
        EXPECT_EQ(result.error.expected, c.expected);
        EXPECT_FALSE(result.message.empty());
    }
    // The rows with good integers in a wrong number would have raised the total if they had
    // reached the method.
    EXPECT_EQ(engine.ptrcall_as<int64_t>(probe, "add", 0).value, int64_t(1) << 40);  // unchanged
    // echo takes and returns a Variant, so values of different kinds, from nil to the probe object
    // itself, have to come back equal.
    const Value values[] = {Value(), Value(true), Value(2.5), Value::string("text"),
                            probe.to_value()};
    for (const auto &value : values) {
        EXPECT_EQ(engine.ptrcall(probe, "echo", {value}).value, value);
    }
    // The text literal is accepted for the String argument, and void says that no result is
    // wanted.
    EXPECT_TRUE(engine.ptrcall_as<void>(probe, "say", "typed").ok());
    EXPECT_EQ(engine.printed_lines().back(), "typed");
}

// As the engine with --verbose at exit: once the last Engine of the process is gone, every
// StringName still held beyond its static references is printed, then their number. A library that
// gives its names back leaves none; one that keeps a name leaves it (a static name it may keep),
// and so does the embedding program with a name it still holds. Without verbose nothing is printed.
TEST_F(Probe, NamesStillHeldWhenTheLastEngineGoesArePrintedWhenVerbose) {
    // One run of the probe: whether the engine is verbose, whether the test holds on to a name
    // past the engine's end, and the lines about names expected at exit.
    struct Case {
        const char *entry;
        bool verbose;
        bool hold_a_name;
        std::vector<std::string> printed;
    };
    const Case cases[] = {
        {"engine_probe_init", true, false, {}},
        {"engine_probe_init",
         true,
         true,
         {"Orphan StringName: HeldByTheTest (static: 0, total: 1)",
          "StringName: 1 unclaimed string names at exit."}},
        {"engine_probe_init", false, true, {}},
        // Last: the names it keeps stay held for the rest of the process.
        {"engine_probe_keeps",
         true,
         false,
         {"Orphan StringName: EngineProbeKept (static: 0, total: 1)",
          "StringName: 1 unclaimed string names at exit."}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.entry) + (c.verbose ? ", verbose" : "") +
                     (c.hold_a_name ? ", a name held" : ""));
        std::vector<std::string> printed;
        // Declared outside the inner block on purpose: it has to outlive the engine for its name
        // to count as still held. It ends with the round, so the name is given back before the
        // next case starts counting.
        Value held;
        {
            EngineOptions options;
            options.verbose = c.verbose;
            // The lines wanted here appear while the engine is being destroyed, when its own list
            // of printed lines can no longer be read. The listener puts them in a vector that
            // outlives the engine.
            options.output_listener = [&printed](orvane::engine::OutputKind p_kind,
                                                 const std::string &p_line) {
                // Keeps the lines about names and drops what the probe prints when its levels go
                // up and down.
                if (p_kind == orvane::engine::OutputKind::Print &&
                    p_line.find("StringName") != std::string::npos) {
                    printed.push_back(p_line);
                }
            };
            Engine engine(options);
            ASSERT_TRUE(engine.load(file(c.entry)));
            Instance probe = engine.create("EngineProbe");
            // Puts the probe to work, so the clean case covers the names used for creating an
            // object and calling a method, not just for loading.
            EXPECT_TRUE(engine.call(probe, "add", {int64_t(1)}).ok());
            if (c.hold_a_name) {
                // Made while the engine is still there and kept after it. It is the one name
                // expected in the report of the second case, and in the third it checks that a
                // non-verbose engine stays silent.
                held = Value::string_name("HeldByTheTest");
            }
        }
        EXPECT_EQ(printed, c.printed);
    }
}

// This entry leaves its class registered when its levels go down. Unloading has to clear up after
// it, including an object that the test still holds.
TEST_F(Probe, LeftoversAreClearedAtUnload) {
    // Outside the block so that the handle can be tried again after the engine itself is gone.
    Instance survivor;
    {
        Engine engine;
        LoadResult result = engine.load(file("engine_probe_leaky"));
        ASSERT_TRUE(result);
        survivor = engine.create("EngineProbe");
        engine.call(survivor, "add", {int64_t(3)});
        // Frees the object although a handle to it remains, because the code that would free it
        // later goes away with the library.
        engine.unload(result.extension);
        EXPECT_FALSE(engine.class_exists("EngineProbe"));
        EXPECT_FALSE(survivor.is_alive());
        EXPECT_EQ(engine.printed_lines().back(), "freed 3");
        // An ASSERT, as both lines are read by index. On failure it prints the lines that were
        // captured.
        ASSERT_EQ(engine.error_lines().size(), 2u)
            << ::testing::PrintToString(engine.error_lines());
        // The class left behind is reported first; clearing it away then turns up the one living
        // instance, which is the second line.
        EXPECT_NE(engine.error_lines()[0].find("left class(es) 'EngineProbe' registered"),
                  std::string::npos);
        EXPECT_NE(engine.error_lines()[1].find("unregistered while 1 instance(s)"),
                  std::string::npos);
        // The handle knows that its object is gone, so the call is answered with an error and does
        // not reach freed memory.
        EXPECT_EQ(engine.call(survivor, "add", {int64_t(1)}).error.error,
                  GDEXTENSION_CALL_ERROR_INSTANCE_IS_NULL);
    }
    // The handle outlives the engine; dropping it later is harmless.
    EXPECT_FALSE(survivor.is_alive());
    // The class name can still be read from the handle, although the class, the object and the
    // engine no longer exist.
    EXPECT_EQ(survivor.get_class(), "EngineProbe");
}

// Unlike the test above, nothing is unloaded by hand: the engine's destructor has to do the work
// while a handle is still held.
TEST_F(Probe, InstancesStillHeldWhenTheEngineGoesAreFreedBeforeUnloading) {
    std::vector<std::string> printed;
    Instance survivor;
    {
        EngineOptions options;
        // Needed because the line comes out during the engine's destruction, after which its own
        // list is gone.
        options.output_listener = [&printed](orvane::engine::OutputKind p_kind,
                                             const std::string &p_line) {
            if (p_kind == orvane::engine::OutputKind::Print) {
                printed.push_back(p_line);
            }
        };
        Engine engine(options);
        ASSERT_TRUE(engine.load(file("engine_probe_init")));
        survivor = engine.create("EngineProbe");
    }
    EXPECT_FALSE(survivor.is_alive());
    // The line is printed by the probe's own code, so it shows that the object was freed while the
    // library was still loaded. The total is 0 because add was not called.
    EXPECT_NE(std::find(printed.begin(), printed.end(), "freed 0"), printed.end());
}

// --- the object side of the interface, as an extension reaches it ---

template <typename F>
F interface_function(const char *p_name) {
    // Goes through the lookup that an extension is given, not through engine classes. A name that
    // is not known gives null and nothing checks it here, so the name and F have to be right.
    return reinterpret_cast<F>(Engine::get_proc_address(p_name));
}

// An engine StringName made through the interface, as an extension makes one.
class Name {
public:
    // Builds the name directly in the object's own bytes. The last argument, 0, says that it is
    // not a static name.
    explicit Name(const char *p_name) {
        interface_function<GDExtensionInterfaceStringNameNewWithLatin1Chars>(
            "string_name_new_with_latin1_chars")(storage_, p_name, 0);
    }
    // Gives the reference back. Left out, the name would count as still held when the last engine
    // goes.
    ~Name() {
        interface_function<GDExtensionInterfaceVariantGetPtrDestructor>(
            "variant_get_ptr_destructor")(GDEXTENSION_VARIANT_TYPE_STRING_NAME)(storage_);
    }
    // A copy would duplicate the bytes without taking a reference, and both destructors would then
    // release the same one.
    Name(const Name &) = delete;
    Name &operator=(const Name &) = delete;
    GDExtensionConstStringNamePtr ptr() const { return storage_; }

private:
    // Room for the one pointer that a StringName consists of on a 64-bit platform, aligned to
    // match.
    alignas(8) unsigned char storage_[8];
};

// Asks for a bind as an extension does. Both names are released on return, so they serve for the
// lookup alone, and the bind can be used afterwards. Null means refused, and the tests below want
// that in some cases.
GDExtensionMethodBindPtr method_bind(const char *p_class, const char *p_method, int64_t p_hash) {
    const Name class_name(p_class);
    const Name method(p_method);
    return interface_function<GDExtensionInterfaceClassdbGetMethodBind>("classdb_get_method_bind")(
        class_name.ptr(), method.ptr(), p_hash);
}

// A RefCounted method without arguments that answers a bool or an int, by pointer call.
int64_t call_counting(const char *p_method, int64_t p_hash, GDExtensionObjectPtr p_object) {
    GDExtensionMethodBindPtr bind = method_bind("RefCounted", p_method, p_hash);
    EXPECT_NE(bind, nullptr) << p_method;
    // An EXPECT does not stop the function, so the null bind has to be kept from the call. The -1
    // matches no count or bool that the tests expect.
    if (bind == nullptr) {
        return -1;
    }
    int64_t result = 0;  // a bool result is one byte: the rest stays 0
    interface_function<GDExtensionInterfaceObjectMethodBindPtrcall>("object_method_bind_ptrcall")(
        bind, p_object, nullptr, &result);
    return result;
}

// Each reference is followed by number. The handle makes it 1, reference 2 and init_ref 3; two
// calls of unreference bring it back to 1. These methods answer a bool, and for unreference that
// is true just when the last reference went, so both calls answer 0.
TEST(ObjectInterface, RefCountedCountsAsTheEngineDoes) {
    Engine engine;
    Instance object = engine.create("RefCounted");
    ASSERT_TRUE(object);
    // A bare pointer holds no reference. It may be used as long as the handle, or later the Value,
    // keeps the object alive.
    GDExtensionObjectPtr pointer = object.object_ptr();
    // Noted while the object lives, to ask for it once it is gone.
    const uint64_t id = object.instance_id();
    constexpr int64_t kBoolHash = 2240911060;
    constexpr int64_t kCountHash = 3905245786;
    EXPECT_EQ(call_counting("get_reference_count", kCountHash, pointer), 1);  // the handle's
    EXPECT_EQ(call_counting("reference", kBoolHash, pointer), 1);
    EXPECT_EQ(call_counting("init_ref", kBoolHash, pointer), 1);  // taken over already: +1
    EXPECT_EQ(object.reference_count(), 3u);
    EXPECT_EQ(call_counting("unreference", kBoolHash, pointer), 0);  // not the last one
    EXPECT_EQ(call_counting("unreference", kBoolHash, pointer), 0);
    {
        const Value held = object.to_value();  // a Variant references, as in the engine
        EXPECT_EQ(object.reference_count(), 2u);
        // Of the two references counted above, the handle's is dropped and the Value's remains,
        // hence the 1 on the next line.
        object = Instance();  // the Value keeps the object alive
        EXPECT_EQ(call_counting("get_reference_count", kCountHash, pointer), 1);
        EXPECT_EQ(held.as_object(), pointer);
    }
    // The last reference went with the Value.
    EXPECT_EQ(interface_function<GDExtensionInterfaceObjectGetInstanceFromId>(
                  "object_get_instance_from_id")(id),
              nullptr);
    // front() is evaluated just when the check fails, and then the list is not empty.
    EXPECT_TRUE(engine.error_lines().empty()) << engine.error_lines().front();
}

// Lookups that must succeed come first, then a method that exists without an implementation, and
// last the refusals with their wording.
TEST(ObjectInterface, MethodBindsAreFoundByClassNameAndHash) {
    Engine engine;
    EXPECT_NE(method_bind("Object", "get_class", 201670096), nullptr);
    EXPECT_NE(method_bind("RefCounted", "init_ref", 2240911060), nullptr);
    // As in the engine, a class answers for the methods of the classes it inherits from.
    EXPECT_EQ(method_bind("Node", "get_class", 201670096),
              method_bind("Object", "get_class", 201670096));
    // get_instance_id is a method of Object and is found here through RefCounted.
    EXPECT_NE(method_bind("RefCounted", "get_instance_id", 3905245786), nullptr);
    // A known method with a wrong hash gets a different text from one that does not exist. The
    // third row shows that inheritance works in one direction: Object does not answer for a method
    // of RefCounted. For the unknown class just the part naming it is compared.
    const struct {
        const char *class_name;
        const char *method;
        int64_t hash;
        const char *error;
    } cases[] = {
        {"RefCounted", "init_ref", 1,
         "ERROR: Method 'RefCounted.init_ref' has changed and no compatibility fallback has been "
         "provided. Please open an issue."},
        {"Object", "no_such_method", 201670096,
         "ERROR: classdb_get_method_bind: no method Object.no_such_method (hash 201670096) in this "
         "engine."},
        {"Object", "init_ref", 2240911060,
         "ERROR: classdb_get_method_bind: no method Object.init_ref (hash 2240911060) in this "
         "engine."},
        {"NoSuchClass", "get_class", 201670096, "NoSuchClass.get_class"},
    };
    // Known to the engine's API but not implemented here: a bind that says so when called.
    GDExtensionMethodBindPtr known = method_bind("Object", "get_meta_list", 3995934104);
    ASSERT_NE(known, nullptr);
    Instance object = engine.create("Object");
    interface_function<GDExtensionInterfaceObjectMethodBindPtrcall>("object_method_bind_ptrcall")(
        known, object.object_ptr(), nullptr, nullptr);
    // Exactly one line, written by the call; the lookups above, including the one for this method,
    // wrote none.
    EXPECT_EQ(engine.error_lines(), std::vector<std::string>{"ERROR: Object.get_meta_list is not "
                                                             "supported by this host"});
    for (const auto &c : cases) {
        engine.clear_captured();
        EXPECT_EQ(method_bind(c.class_name, c.method, c.hash), nullptr) << c.method;
        // An ASSERT, because the next line reads the first entry. Clearing before each row makes
        // it the row's own.
        ASSERT_EQ(engine.error_lines().size(), 1u) << c.method;
        EXPECT_NE(engine.error_lines()[0].find(c.error), std::string::npos)
            << engine.error_lines()[0];
    }
}

// An id is a way to refer to an object without keeping it alive, so it must lead to the object
// while that exists and to null afterwards.
TEST_F(Probe, InstanceIdsFindLiveObjectsOnly) {
    Engine engine;
    ASSERT_TRUE(engine.load(file("engine_probe_init")));
    auto get_id =
        interface_function<GDExtensionInterfaceObjectGetInstanceId>("object_get_instance_id");
    auto from_id = interface_function<GDExtensionInterfaceObjectGetInstanceFromId>(
        "object_get_instance_from_id");
    // Declared outside the block, so that it can be asked about after the object has gone.
    uint64_t id = 0;
    {
        Instance probe = engine.create("EngineProbe");
        id = get_id(probe.object_ptr());
        EXPECT_NE(id, 0u);
        EXPECT_EQ(id, probe.instance_id());
        EXPECT_EQ(from_id(id), probe.object_ptr());
        const Value value = probe.to_value();
        // The default text of an object is its class and id, as in "<EngineProbe#" followed by the
        // number and ">".
        EXPECT_EQ(value.stringify(), "<EngineProbe#" + std::to_string(id) + ">");
    }
    // The handle and the Value both ended with the block, and with them the object.
    EXPECT_EQ(engine.printed_lines().back(), "freed 0");
    EXPECT_EQ(from_id(id), nullptr);
    // For no object the id is 0, which is why a living one was checked above to have a different
    // id.
    EXPECT_EQ(get_id(nullptr), 0u);
}

// As the engine's Object::to_string: an object whose extension class gives a text is that text,
// taken whether or not the extension calls it valid; str() and Object.to_string alike.
TEST_F(Probe, AnObjectsTextIsTheExtensionsWhereItGivesOne) {
    Engine engine;
    ASSERT_TRUE(engine.load(file("engine_probe_text")));
    Instance probe = engine.create("EngineProbe");
    // The text is worked out when it is asked for: it reads 0 here and 5 after the call below.
    EXPECT_EQ(probe.to_value().stringify(), "EngineProbe counting 0");  // called not valid
    ASSERT_TRUE(engine.call(probe, "add", {int64_t(5)}).ok());
    EXPECT_EQ(probe.to_value().stringify(), "EngineProbe counting 5");
    // Inside an array the object's text is used as it is, without the quotes that a string would
    // get.
    EXPECT_EQ(Value::array({probe.to_value()}).stringify(), "[EngineProbe counting 5]");
    GDExtensionMethodBindPtr to_string = method_bind("Object", "to_string", 2841200299);
    ASSERT_NE(to_string, nullptr);
    Value text;  // NIL: the call constructs its result over it
    GDExtensionCallError error{};
    // The Variant form of a method call: arguments and result are Variants, and the outcome is
    // reported in error. It must give the same text as stringify above.
    interface_function<GDExtensionInterfaceObjectMethodBindCall>("object_method_bind_call")(
        to_string, probe.object_ptr(), nullptr, 0, text.variant_ptr(), &error);
    EXPECT_EQ(error.error, GDEXTENSION_CALL_OK);
    EXPECT_EQ(text, Value::string("EngineProbe counting 5"));
    // Without a text of the extension's: the engine's own.
    Instance plain = engine.create("RefCounted");
    EXPECT_EQ(plain.to_value().stringify(),
              "<RefCounted#" + std::to_string(plain.instance_id()) + ">");
    EXPECT_TRUE(engine.error_lines().empty()) << engine.error_lines().front();
}

// Sends messages the way an extension does and reads them back in one list, where errors and
// warnings keep their order and differ by their prefix. The function, file and line passed along
// do not appear in the captured text.
TEST(ObjectInterface, MessagesGoToTheErrorCapture) {
    Engine engine;
    auto error = interface_function<GDExtensionInterfacePrintError>("print_error");
    auto error_with_message =
        interface_function<GDExtensionInterfacePrintErrorWithMessage>("print_error_with_message");
    auto warning = interface_function<GDExtensionInterfacePrintWarning>("print_warning");
    auto warning_with_message = interface_function<GDExtensionInterfacePrintWarningWithMessage>(
        "print_warning_with_message");
    auto singleton =
        interface_function<GDExtensionInterfaceGlobalGetSingleton>("global_get_singleton");
    error("broken", "f", "file.cpp", 1, 0);
    // With both a condition and a message, the message is what gets captured.
    error_with_message("Condition failed.", "the reason", "f", "file.cpp", 2, 0);
    warning("careful", "f", "file.cpp", 3, 0);
    // The message is empty here, so the condition's text takes its place.
    warning_with_message("Condition failed.", "", "f", "file.cpp", 4, 0);
    const Name name("NoSuchSingleton");
    // An unknown singleton gives null and also a line of its own, the last one in the list below.
    EXPECT_EQ(singleton(name.ptr()), nullptr);
    EXPECT_EQ(
        engine.error_lines(),
        (std::vector<std::string>{
            "ERROR: broken", "ERROR: the reason", "WARNING: careful", "WARNING: Condition failed.",
            "ERROR: global_get_singleton: the singleton 'NoSuchSingleton' is not supported "
            "by this host."}));
}

// Each thread has its own engine, but what lies beneath the engines is shared by the process.
// Creating and dropping objects at the same time on four threads would show lost or doubled
// counts.
TEST(ObjectInterface, EnginesOnSeveralThreadsShareTheRegistriesSafely) {
    constexpr int kThreads = 4;
    constexpr int kRounds = 200;
    std::vector<std::thread> threads;
    // One slot per thread, so no lock is needed. The element is an int and not a bool because
    // std::vector<bool> packs its elements, and threads writing to neighbours would then touch the
    // same memory.
    std::vector<int> failures(kThreads, 0);
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &failures] {
            Engine engine;
            for (int round = 0; round < kRounds; ++round) {
                Instance object = engine.create(round % 2 == 0 ? "RefCounted" : "Object");
                const Instance copy = object;
                const Value held = object.to_value();
                const bool counted = object.is_ref_counted();
                // object, copy and held make 3 for a RefCounted. For a plain Object the Value
                // takes no reference, so the two handles make 2.
                const uint32_t expected = counted ? 3u : 2u;  // a plain Object counts handles
                if (object.reference_count() != expected || held.as_object() != copy.object_ptr()) {
                    ++failures[static_cast<size_t>(t)];
                }
            }
            // Errors are captured per engine, so this sees just what this thread's own calls
            // caused.
            if (!engine.error_lines().empty()) {
                ++failures[static_cast<size_t>(t)];
            }
        });
    }
    for (std::thread &thread : threads) {
        // Must come before the comparison: joining makes the threads' writes visible here, and a
        // std::thread destroyed without it would end the program.
        thread.join();
    }
    EXPECT_EQ(failures, std::vector<int>(kThreads, 0));
}

}  // namespace
