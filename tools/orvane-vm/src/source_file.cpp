#include "source_file.hpp"

#include <godot_cpp/variant/char_string.hpp>
#include <godot_cpp/variant/packed_string_array.hpp>

#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace orvane_cli {

namespace {

// Program files larger than this are refused: no program comes near it, and reading an endless
// input such as /dev/zero stops there.
constexpr size_t kMaxSourceBytes = size_t{1} << 30;
constexpr const char *kTooLarge = "file too large (the limit is 1 GiB)";

enum class ReadResult { Ok, Failed, TooLarge };

ReadResult read_all(std::FILE *file, std::string *bytes) {
    struct stat info {};
    if (fstat(fileno(file), &info) == 0 && S_ISREG(info.st_mode)) {
        if (static_cast<uint64_t>(info.st_size) > kMaxSourceBytes) {
            return ReadResult::TooLarge;
        }
        bytes->reserve(static_cast<size_t>(info.st_size));
    }
    char buffer[65536];
    while (true) {
        const size_t got = std::fread(buffer, 1, sizeof buffer, file);
        if (got > kMaxSourceBytes - bytes->size()) {
            return ReadResult::TooLarge;
        }
        bytes->append(buffer, got);
        if (got < sizeof buffer) {
            return std::ferror(file) == 0 ? ReadResult::Ok : ReadResult::Failed;
        }
    }
}

// The register number of a "/N" token reduced to its low 32 bits, or nothing when the token is no
// register reference.
std::optional<int32_t> register_of(const godot::String &token) {
    const int64_t length = token.length();
    if (length < 2 || token[0] != U'/') {
        return std::nullopt;
    }
    int64_t i = 1;
    const bool negative = token[i] == U'-';
    if (token[i] == U'-' || token[i] == U'+') {
        ++i;
    }
    if (i == length) {
        return std::nullopt;
    }
    uint32_t value = 0;
    for (; i < length; ++i) {
        const char32_t c = token[i];
        if (c < U'0' || c > U'9') {
            return std::nullopt;
        }
        value = value * 10u + static_cast<uint32_t>(c - U'0');
    }
    if (negative) {
        value = 0u - value;
    }
    if (value > 0x7fffffffu) {
        return std::nullopt;  // a negative register number: the machine reports it when it runs
    }
    return static_cast<int32_t>(value);
}

}  // namespace

std::optional<SourceFile> read_source(const std::string &path, std::string *error) {
    SourceFile source;
    std::string bytes;
    ReadResult result = ReadResult::Ok;
    int read_errno = 0;
    if (path == "-") {
        source.display_name = "<stdin>";
        result = read_all(stdin, &bytes);
        read_errno = errno;
    } else {
        source.display_name = path;
        std::FILE *file = std::fopen(path.c_str(), "rb");
        if (file == nullptr) {
            *error = "cannot open '" + path + "': " + std::strerror(errno);
            return std::nullopt;
        }
        result = read_all(file, &bytes);
        read_errno = errno;
        std::fclose(file);
    }
    if (result != ReadResult::Ok) {
        *error = (path == "-" ? std::string("cannot read standard input: ")
                              : "cannot read '" + path + "': ") +
                 (result == ReadResult::TooLarge ? kTooLarge : std::strerror(read_errno));
        return std::nullopt;
    }
    source.text = godot::String::utf8(bytes.data(), static_cast<int64_t>(bytes.size()));
    const godot::PackedStringArray lines = source.text.split("\n", true);
    source.lines.reserve(static_cast<size_t>(lines.size()));
    for (const godot::String &line : lines) {
        source.lines.push_back(line.strip_edges());
    }
    return source;
}

std::optional<int32_t> highest_register_named(const SourceFile &source) {
    std::optional<int32_t> highest;
    for (const godot::String &line : source.lines) {
        const godot::PackedStringArray tokens = line.split(" ", false);
        for (const godot::String &token : tokens) {
            const std::optional<int32_t> number = register_of(token);
            if (number && (!highest || *number > *highest)) {
                highest = number;
            }
        }
    }
    return highest;
}

std::string to_utf8(const godot::String &text) {
    const godot::CharString bytes = text.utf8();
    return std::string(bytes.get_data(), static_cast<size_t>(bytes.length()));
}

}  // namespace orvane_cli
