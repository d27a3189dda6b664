/*
 * Loads a program from a file or standard input, decodes it to UTF-32 and records where each line
 * starts. SourceFile::line cuts lines out of that text through the index, and
 * highest_register_named walks those lines token by token to find how many registers a program
 * needs. Failures to open or read come back as a message with an empty optional, except ENOMEM,
 * which is thrown as OutOfMemory.
 */
#include "source_file.hpp"

#include "out_of_memory.hpp"
#include "windows_text.hpp"

#include <orvane_engine/value.hpp>

#include <sys/stat.h>

#include <algorithm>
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

// Appends to *bytes, which must not already hold more than the limit. On Failed the reason is
// still in errno, so the caller has to save it before any other library call.
ReadResult read_all(std::FILE *file, std::string *bytes) {
    struct stat info {};
    // Only a regular file has a size to check and reserve up front. Pipes and devices rely on the
    // check in the loop, which also covers a file that grows while it is read.
    if (fstat(fileno(file), &info) == 0 && S_ISREG(info.st_mode)) {
        if (static_cast<uint64_t>(info.st_size) > kMaxSourceBytes) {
            return ReadResult::TooLarge;
        }
        bytes->reserve(static_cast<size_t>(info.st_size));
    }
    char buffer[65536];
    while (true) {
        const size_t got = std::fread(buffer, 1, sizeof buffer, file);
        // Comparing with the room left keeps bytes within the limit, so the subtraction cannot
        // wrap. Exactly 1 GiB is still accepted.
        if (got > kMaxSourceBytes - bytes->size()) {
            return ReadResult::TooLarge;
        }
        bytes->append(buffer, got);
        // fread comes up short only at the end of input or on an error, and ferror tells which. A
        // file of exactly 65536 bytes takes a second read that gets 0.
        if (got < sizeof buffer) {
            return std::ferror(file) == 0 ? ReadResult::Ok : ReadResult::Failed;
        }
    }
}

// `text` without the whitespace and control characters (up to U+0020) at either end.
std::u32string_view strip_edges(std::u32string_view text) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && text[begin] <= U' ') {
        ++begin;
    }
    while (end > begin && text[end - 1] <= U' ') {
        --end;
    }
    // Text made up only of such characters leaves begin equal to end and gives an empty view. The
    // result points into the caller's text.
    return text.substr(begin, end - begin);
}

// The register number of a "/N" token reduced to its low 32 bits, or nothing when the token is no
// register reference.
std::optional<int32_t> register_of(std::u32string_view token) {
    const int64_t length = static_cast<int64_t>(token.size());
    if (length < 2 || token[0] != U'/') {
        return std::nullopt;
    }
    int64_t i = 1;
    const bool negative = token[1] == U'-';
    if (negative || token[1] == U'+') {
        ++i;
    }
    // A sign with no digits after it, "/-" or "/+", names no register.
    if (i == length) {
        return std::nullopt;
    }
    uint32_t value = 0;
    for (; i < length; ++i) {
        const char32_t c = token[static_cast<size_t>(i)];
        if (c < U'0' || c > U'9') {
            return std::nullopt;
        }
        // Unsigned arithmetic wraps at 2^32 by definition, which gives the low 32 bits:
        // "/4294967298" becomes 2.
        value = value * 10u + static_cast<uint32_t>(c - U'0');
    }
    if (negative) {
        // Negation wraps too: "/-1" becomes 0xffffffff and is dropped below, while "/-4294967295"
        // becomes 1 and counts as register 1.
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
#ifdef _WIN32
        std::FILE *file = _wfopen(to_wide(path).c_str(), L"rb");  // the path is UTF-8
#else
        std::FILE *file = std::fopen(path.c_str(), "rb");
#endif
        if (file == nullptr) {
            if (errno == ENOMEM) {
                throw OutOfMemory{" while opening '" + path + "'"};
            }
            *error = "cannot open '" + path + "': " + std::strerror(errno);
            return std::nullopt;
        }
        result = read_all(file, &bytes);
        // Saved before fclose, which may change errno.
        read_errno = errno;
        std::fclose(file);
    }
    if (result == ReadResult::Failed && read_errno == ENOMEM) {
        throw OutOfMemory{" while reading " +
                          (path == "-" ? std::string("standard input") : "'" + path + "'")};
    }
    if (result != ReadResult::Ok) {
        *error = (path == "-" ? std::string("cannot read standard input: ")
                              : "cannot read '" + path + "': ") +
                 (result == ReadResult::TooLarge ? kTooLarge : std::strerror(read_errno));
        return std::nullopt;
    }
    source.text = orvane::engine::Value::string(bytes).as_string32();
    // Frees the raw bytes before the line index grows; clear() could keep the memory allocated.
    std::string().swap(bytes);
    // Even empty text has one line. "a\nb\n" gives the starts 0, 2 and 4, the last one an empty
    // line.
    source.line_starts.push_back(0);
    for (size_t at = source.text.find(U'\n'); at != std::u32string::npos;
         at = source.text.find(U'\n', at + 1)) {
        source.line_starts.push_back(at + 1);
    }
    return source;
}

std::optional<int32_t> highest_register_named(const SourceFile &source) {
    std::optional<int32_t> highest;
    for (size_t index = 0; index < source.line_count(); ++index) {
        std::u32string_view rest = source.line(index);
        while (!rest.empty()) {
            // Without a further space find returns npos, and min turns that into the rest of the
            // line.
            const size_t end = std::min(rest.find(U' '), rest.size());
            const std::optional<int32_t> number = register_of(rest.substr(0, end));
            if (number && (!highest || *number > *highest)) {
                highest = number;
            }
            // Skips the token and its space, but never past the end. Two spaces in a row give an
            // empty token, which register_of refuses.
            rest.remove_prefix(std::min(end + 1, rest.size()));
        }
    }
    return highest;
}

// The index must be below the number of line starts. The view stays valid only while this
// SourceFile's text lives unchanged.
std::u32string_view SourceFile::line(size_t index) const {
    const size_t begin = line_starts[index];
    const size_t end = index + 1 < line_starts.size() ? line_starts[index + 1] - 1 : text.size();
    return strip_edges(std::u32string_view(text).substr(begin, end - begin));
}

std::string to_utf8(std::u32string_view text) {
    return orvane::engine::Value::string32(std::u32string(text)).as_string();
}

}  // namespace orvane_cli
