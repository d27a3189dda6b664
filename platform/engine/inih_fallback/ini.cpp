/*
 * Cuts an INI text into entries and passes them to the caller's handler. Each line is copied into
 * a fixed buffer and split there by writing NULs, so the strings a handler gets must be copied if
 * they are to outlive the call. The section and the previous name carry over between lines. An
 * error does not end the parse: the first bad line number is kept and returned at the end.
 */
#include "ini.h"

#include <cctype>
#include <cstring>

namespace {

constexpr size_t kMaxSection = 50;
constexpr size_t kMaxName = 50;

bool is_space(char p_c) {
    // The cast matters: isspace on a negative char, such as a UTF-8 byte, is undefined.
    return std::isspace(static_cast<unsigned char>(p_c)) != 0;
}

char *rstrip(char *p_text) {
    char *end = p_text + std::strlen(p_text);
    while (end > p_text && is_space(end[-1])) {
        *--end = '\0';
    }
    return p_text;
}

char *lskip(char *p_text) {
    while (*p_text != '\0' && is_space(*p_text)) {
        ++p_text;
    }
    return p_text;
}

// The first of p_chars in p_text, or the start of an inline comment (';' after whitespace), or
// the end.
char *find_chars_or_comment(char *p_text, const char *p_chars) {
    bool was_space = false;
    // The NUL test comes first because strchr would also find the terminator of p_chars. With a
    // null p_chars only a comment or the end stops the scan.
    while (*p_text != '\0' && (p_chars == nullptr || std::strchr(p_chars, *p_text) == nullptr) &&
           !(was_space && *p_text == ';')) {
        was_space = is_space(*p_text);
        ++p_text;
    }
    return p_text;
}

// At most p_size - 1 characters of p_text, and a NUL.
void copy_limited(char *r_out, const char *p_text, size_t p_size) {
    size_t length = 0;
    while (length + 1 < p_size && p_text[length] != '\0') {
        r_out[length] = p_text[length];
        ++length;
    }
    r_out[length] = '\0';
}

}  // namespace

int ini_parse_string(const char *string, ini_handler handler, void *user) {
    char line[INI_MAX_LINE];
    char section[kMaxSection] = "";
    char previous_name[kMaxName] = "";
    int line_number = 0;
    int error = 0;
    const char *next = string;
    while (*next != '\0') {
        // One line, at most INI_MAX_LINE - 1 characters with its '\n'.
        size_t length = 0;
        // One byte stays free for the NUL. A longer line is taken in pieces, each counted and
        // parsed as a line.
        while (length + 1 < sizeof(line) && *next != '\0') {
            const char c = *next++;
            line[length++] = c;
            if (c == '\n') {
                break;
            }
        }
        line[length] = '\0';
        ++line_number;

        char *start = line;
        if (line_number == 1 && static_cast<unsigned char>(start[0]) == 0xEF &&
            static_cast<unsigned char>(start[1]) == 0xBB &&
            static_cast<unsigned char>(start[2]) == 0xBF) {
            start += 3;
        }
        start = rstrip(start);
        // Taken after the byte order mark is skipped, so that only real whitespace counts as
        // indentation.
        char *const text_start = start;
        start = lskip(start);
        if (*start == ';' || *start == '#') {
            continue;  // a comment line
        }
        // previous_name is empty before the first entry and after a section header, so an indented
        // line there is parsed as an ordinary one.
        if (previous_name[0] != '\0' && *start != '\0' && start > text_start) {
            // An indented line continues the previous entry's value, comment and all, as
            // Debian's inih reads it.
            if (handler(user, section, previous_name, start) == 0 && error == 0) {
                error = line_number;
            }
        } else if (*start == '[') {
            char *end = find_chars_or_comment(start + 1, "]");
            if (*end == ']') {
                *end = '\0';
                copy_limited(section, start + 1, sizeof(section));
                previous_name[0] = '\0';
            } else if (error == 0) {
                error = line_number;  // no ']'
            }
        } else if (*start != '\0') {
            char *end = find_chars_or_comment(start, "=:");
            if (*end == '=' || *end == ':') {
                *end = '\0';
                char *name = rstrip(start);
                char *value = end + 1;
                // The scan starts with no whitespace seen: "a=;b" gives the value ";b", while "a=
                // ;b" gives an empty one.
                end = find_chars_or_comment(value, nullptr);
                *end = '\0';
                value = lskip(value);
                rstrip(value);
                copy_limited(previous_name, name, sizeof(previous_name));
                if (handler(user, section, name, value) == 0 && error == 0) {
                    error = line_number;
                }
            } else if (error == 0) {
                error = line_number;  // neither '=' nor ':'
            }
        }
    }
    return error;
}
