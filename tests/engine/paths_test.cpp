// Paths as the host takes them: UTF-8 texts on every system (wide names for Windows' functions),
// '/' between folders in what it gives back, res:// against the project folder, folders told
// apart from files, and libraries loaded from folders whose names are not ASCII.
#include "objects/gdextension_config.hpp"
#include "objects/text_file.hpp"

#include <orvane_engine/engine.hpp>
#include <orvane_test/platform_tags.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using orvane::engine::Engine;
using orvane::engine::LoadResult;
namespace internal = orvane::engine::internal;

TEST(Paths, LibraryPathsResolveWithSlashesBetweenFolders) {
    struct Case {
        const char *library;
        const char *gdextension;
        const char *project;
        const char *expected;
    };
    const Case cases[] = {
        {"res://bin/lib.x", "p/addons/a/a.gdextension", "p", "p/bin/lib.x"},
        {"res://addons/a/../b/lib.x", "p/a.gdextension", "p", "p/addons/b/lib.x"},
        {"bin/lib.x", "p/addons/a/a.gdextension", "p", "p/addons/a/bin/lib.x"},
        {"../lib/lib.x", "p/addons/a/a.gdextension", "p", "p/addons/lib/lib.x"},
        {"res://caf\xC3\xA9/\xF0\x9F\x98\x80.x", "p/a.gdextension", "p",
         "p/caf\xC3\xA9/\xF0\x9F\x98\x80.x"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(internal::resolve_library_path(c.library, c.gdextension, c.project), c.expected)
            << c.library;
    }
}

// A scratch folder whose name holds a letter beyond ASCII and one beyond the BMP (a surrogate
// pair in Windows' UTF-16), removed afterwards.
class UnicodeFolder {
public:
    UnicodeFolder() {
        const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
        path_ = fs::temp_directory_path() /
                fs::u8path(std::string("orvane_caf\xC3\xA9_\xF0\x9F\x98\x80_") + info->name());
        fs::remove_all(path_);
        fs::create_directories(path_ / "bin");
    }
    ~UnicodeFolder() { fs::remove_all(path_); }

    // The UTF-8 path of p_name inside, with '/' between folders.
    std::string utf8(const std::string &p_name = "") const {
        return (p_name.empty() ? path_ : path_ / fs::u8path(p_name)).generic_u8string();
    }
    void write(const std::string &p_name, const std::string &p_text) const {
        std::ofstream(path_ / fs::u8path(p_name), std::ios::binary) << p_text;
    }
    const fs::path &path() const { return path_; }

private:
    fs::path path_;
};

TEST(Paths, TextFilesAndFoldersUnderANonAsciiName) {
    const UnicodeFolder folder;
    folder.write("t\xC3\xA9xt.txt",
                 "a\r\nb\x1A"
                 "c\n");  // kept byte for byte, no text mode
    struct Case {
        std::string path;
        std::string problem;
        std::string text;
    };
    const Case cases[] = {
        {folder.utf8("t\xC3\xA9xt.txt"), "",
         "a\r\nb\x1A"
         "c\n"},
        {folder.utf8(), "it is a folder.", ""},
        {folder.utf8() + "/", "it is a folder.", ""},
        {folder.utf8("absent.txt"), "no such file.", ""},
    };
    for (const Case &c : cases) {
        std::string text;
        bool too_large = true;
        EXPECT_EQ(internal::read_text_file(c.path, 1024, &text, &too_large), c.problem) << c.path;
        EXPECT_EQ(text, c.text) << c.path;
    }
}

TEST(Paths, ALibraryLoadsFromAProjectUnderANonAsciiName) {
    const UnicodeFolder folder;
    const std::string library =
        "pr\xC3\xB6"
        "be" +
        orvane_test::kLibrarySuffix;
    fs::copy_file(fs::u8path(ORVANE_ENGINE_PROBE_LIBRARY),
                  folder.path() / "bin" / fs::u8path(library));
    folder.write("project.godot", "config_version=5\n");
    folder.write("probe.gdextension",
                 "[configuration]\nentry_symbol = \"engine_probe_init\"\n"
                 "compatibility_minimum = \"4.4.1\"\n\n[libraries]\n" +
                     orvane_test::own_entries("res://bin/" + library));
    Engine engine;
    const LoadResult result = engine.load(folder.utf8("probe.gdextension"));
    ASSERT_TRUE(result) << result.error;
    EXPECT_EQ(result.extension->library_path(), folder.utf8("bin/" + library));
    engine.unload(result.extension);
    EXPECT_TRUE(engine.error_lines().empty());
}

}  // namespace
