#include "source_file.hpp"

#include <godot_cpp/variant/char_string.hpp>
#include <godot_cpp/variant/packed_string_array.hpp>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace orvane_cli {

namespace {

bool read_all(std::FILE *file, std::string *bytes) {
    char buffer[65536];
    while (true) {
        const size_t got = std::fread(buffer, 1, sizeof buffer, file);
        bytes->append(buffer, got);
        if (got < sizeof buffer) {
            return std::ferror(file) == 0;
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
    if (path == "-") {
        source.display_name = "<stdin>";
        if (!read_all(stdin, &bytes)) {
            *error = std::string("cannot read standard input: ") + std::strerror(errno);
            return std::nullopt;
        }
    } else {
        source.display_name = path;
        std::FILE *file = std::fopen(path.c_str(), "rb");
        if (file == nullptr) {
            *error = "cannot open '" + path + "': " + std::strerror(errno);
            return std::nullopt;
        }
        const bool ok = read_all(file, &bytes);
        const int read_errno = errno;
        std::fclose(file);
        if (!ok) {
            *error = "cannot read '" + path + "': " + std::strerror(read_errno);
            return std::nullopt;
        }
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
