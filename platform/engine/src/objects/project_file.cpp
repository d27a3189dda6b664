/*
 * Reads a project's settings text, made of [section] headers and key=value entries, into an
 * ordered list of names and values. read_project_settings loads the file under a size limit and
 * passes the text to parse_project_settings, which runs one Reader over it and hands the list out
 * only if the whole text was read. The Reader moves a single position forward and counts lines as
 * it goes, so each helper must leave the position just behind what it took. Errors travel as text:
 * an empty string means success, helpers describe a problem through r_problem, and read adds the
 * name and the line.
 */
#include "project_file.hpp"
#include "text_file.hpp"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>

namespace orvane {
namespace engine {
namespace internal {

namespace {

// A value read from the text: a kept Value, or one of a kind the host passes over.
struct Parsed {
    // False for a value that was read but is passed over, and also after a problem; read therefore
    // tests the problem first and this flag later.
    bool kept = false;
    Value value;
};

// Serves for one pass: the position starts at 0 and is never set back, so a second read would find
// nothing left.
class Reader {
public:
    Reader(const std::string &p_text, const std::string &p_name) : text_(p_text), name_(p_name) {}

    // Returns an empty string on success, otherwise the finished message. Entries are appended as
    // they are met, so after an error r_settings holds those read before it, and a repeated key
    // appears once per occurrence.
    std::string read(std::vector<std::pair<std::string, Value>> *r_settings) {
        // Empty until the first header, and again after a "[]" header; such keys are stored
        // without a prefix.
        std::string section;
        while (skip_blank_and_comments()) {
            const char c = text_[position_];
            if (c == '[') {
                const size_t end = text_.find(']', position_);
                const size_t line_end = text_.find('\n', position_);
                // The ']' must come before the next newline; otherwise the search would have run
                // into a later line.
                if (end == std::string::npos || (line_end != std::string::npos && end > line_end)) {
                    return fail("a section header without ']'");
                }
                section = trimmed(text_.substr(position_ + 1, end - position_ - 1));
                position_ = end + 1;
                // A comment may follow the header. The newline itself stays unread, and the loop's
                // skip_blank_and_comments takes and counts it.
                if (!at_line_end()) {
                    return fail("text after the section header");
                }
                continue;
            }
            const size_t equals = text_.find('=', position_);
            const size_t line_end = text_.find('\n', position_);
            // The first '=' of the line divides key and value, so a key cannot contain one but a
            // value can. With "a" on one line and "b=1" on the next, the '=' found lies behind the
            // newline and the first line is reported.
            if (equals == std::string::npos ||
                (line_end != std::string::npos && equals > line_end)) {
                return fail("expected key=value");
            }
            const std::string key = trimmed(text_.substr(position_, equals - position_));
            if (key.empty()) {
                return fail("a value without a key");
            }
            position_ = equals + 1;
            skip_spaces();
            const size_t value_line = line_;
            std::string problem;
            const Parsed parsed = value(&problem);
            if (!problem.empty()) {
                line_ = value_line;
                return fail(problem);
            }
            // Catches leftovers such as the 2 in "a=1 2"; "a=1 ; note" is accepted.
            if (!at_line_end()) {
                return fail("text after the value of '" + key + "'");
            }
            if (section.empty() && key == "config_version") {
                continue;  // the file format's version
            }
            if (parsed.kept) {
                // In section "application", the key "config/name" is stored as
                // "application/config/name".
                r_settings->emplace_back(section.empty() ? key : section + "/" + key, parsed.value);
            }
        }
        return std::string();
    }

private:
    std::string fail(const std::string &p_problem) const {
        return "'" + name_ + "': line " + std::to_string(line_) + ": " + p_problem + ".";
    }

    static std::string trimmed(const std::string &p_text) {
        const size_t first = p_text.find_first_not_of(" \t\r");
        if (first == std::string::npos) {
            return std::string();
        }
        const size_t last = p_text.find_last_not_of(" \t\r");
        return p_text.substr(first, last - first + 1);
    }

    bool at_end() const { return position_ >= text_.size(); }

    // The one place where line_ is raised. Code that moves position_ directly may do so only over
    // characters known not to be a newline, and callers must make sure the end is not reached.
    void advance() {
        if (text_[position_] == '\n') {
            ++line_;
        }
        ++position_;
    }

    void skip_spaces() {
        while (!at_end() &&
               (text_[position_] == ' ' || text_[position_] == '\t' || text_[position_] == '\r')) {
            ++position_;
        }
    }

    // Stops on the newline without taking it, so at_line_end still sees it and advance counts it
    // later.
    void skip_line() {
        while (!at_end() && text_[position_] != '\n') {
            ++position_;
        }
    }

    // Skips blank lines and comment lines; false at the end of the text.
    bool skip_blank_and_comments() {
        while (!at_end()) {
            const char c = text_[position_];
            if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
                advance();
            } else if (c == ';' || c == '#') {
                skip_line();
            } else {
                return true;
            }
        }
        return false;
    }

    // True when only spaces or a comment are left on the line.
    bool at_line_end() {
        // Moves the position as well as testing it: the spaces and the comment are consumed, the
        // newline is not.
        skip_spaces();
        if (!at_end() && (text_[position_] == ';' || text_[position_] == '#')) {
            skip_line();
        }
        return at_end() || text_[position_] == '\n';
    }

    static void append_utf8(std::string &r_text, uint32_t p_code) {
        // Surrogates and codes above 0x10FFFF have no valid UTF-8 form, so U+FFFD is written in
        // their place.
        if (p_code > 0x10FFFF || (p_code >= 0xD800 && p_code <= 0xDFFF)) {
            p_code = 0xFFFD;
        }
        if (p_code < 0x80) {
            r_text += static_cast<char>(p_code);
        } else if (p_code < 0x800) {
            // Two bytes: the upper bits go into the lead byte, the lower six into the next. U+00E9
            // gives 0xC0 | 3 = 0xC3 and 0x80 | 0x29 = 0xA9.
            r_text += static_cast<char>(0xC0 | (p_code >> 6));
            r_text += static_cast<char>(0x80 | (p_code & 0x3F));
        } else if (p_code < 0x10000) {
            r_text += static_cast<char>(0xE0 | (p_code >> 12));
            r_text += static_cast<char>(0x80 | ((p_code >> 6) & 0x3F));
            r_text += static_cast<char>(0x80 | (p_code & 0x3F));
        } else {
            // Four bytes, for codes from 0x10000 on: U+1F600 becomes F0 9F 98 80.
            r_text += static_cast<char>(0xF0 | (p_code >> 18));
            r_text += static_cast<char>(0x80 | ((p_code >> 12) & 0x3F));
            r_text += static_cast<char>(0x80 | ((p_code >> 6) & 0x3F));
            r_text += static_cast<char>(0x80 | (p_code & 0x3F));
        }
    }

    // A quoted text at the position (on the opening quote), its escapes resolved.
    std::optional<std::string> quoted(std::string *r_problem) {
        // An empty text is a valid result and differs from nullopt, which means that r_problem has
        // been filled. A raw newline inside the quotes is kept as part of the text.
        std::string result;
        advance();  // the opening quote
        while (!at_end()) {
            const char c = text_[position_];
            if (c == '"') {
                advance();
                return result;
            }
            if (c != '\\') {
                result += c;
                advance();
                continue;
            }
            advance();
            // A backslash as the last character leaves nothing to escape and ends as a missing
            // closing quote.
            if (at_end()) {
                break;
            }
            const char escape = text_[position_];
            advance();
            switch (escape) {
                case 'n':
                    result += '\n';
                    break;
                case 't':
                    result += '\t';
                    break;
                case 'r':
                    result += '\r';
                    break;
                case 'b':
                    result += '\b';
                    break;
                case 'f':
                    result += '\f';
                    break;
                case 'u':
                case 'U': {
                    const size_t digits = escape == 'u' ? 4 : 6;
                    uint32_t code = 0;
                    for (size_t i = 0; i < digits; ++i) {
                        // At the end of the text the '\0' matches none of the digit ranges, so a
                        // cut-off escape is reported rather than read past the end.
                        const char h = at_end() ? '\0' : text_[position_];
                        uint32_t digit = 0;
                        if (h >= '0' && h <= '9') {
                            digit = static_cast<uint32_t>(h - '0');
                        } else if (h >= 'a' && h <= 'f') {
                            digit = static_cast<uint32_t>(h - 'a' + 10);
                        } else if (h >= 'A' && h <= 'F') {
                            digit = static_cast<uint32_t>(h - 'A' + 10);
                        } else {
                            *r_problem = "a malformed \\u escape";
                            return std::nullopt;
                        }
                        code = code * 16 + digit;
                        advance();
                    }
                    append_utf8(result, code);
                    break;
                }
                default:
                    result += escape;  // \" \\ \' and the rest stand for themselves
                    break;
            }
        }
        *r_problem = "a text without its closing quote";
        return std::nullopt;
    }

    // Passes over a bracketed value ((...), [...], {...}), minding quoted texts.
    bool skip_bracketed(std::string *r_problem) {
        // The closing brackets still awaited, innermost last. For {"a": [1, 2]} it grows from "}"
        // to "}]", then shrinks to "}" and to nothing, which ends the value. The caller must stand
        // on an opening bracket.
        std::string open;
        while (!at_end()) {
            const char c = text_[position_];
            if (c == '"') {
                // The text is read only to get past it, so a bracket inside quotes does not count.
                if (!quoted(r_problem)) {
                    return false;
                }
                continue;
            }
            if (c == '(' || c == '[' || c == '{') {
                open += c == '(' ? ')' : c == '[' ? ']' : '}';
            } else if (c == ')' || c == ']' || c == '}') {
                if (open.empty() || open.back() != c) {
                    *r_problem = "unbalanced brackets";
                    return false;
                }
                open.pop_back();
                if (open.empty()) {
                    advance();
                    return true;
                }
            }
            advance();
        }
        *r_problem = "unbalanced brackets";
        return false;
    }

    static bool is_word_char(char p_c) {
        // Signs and the dot belong to a word so that a number like -1.5e+3 is taken whole; number
        // then decides whether it is valid.
        return (p_c >= 'a' && p_c <= 'z') || (p_c >= 'A' && p_c <= 'Z') ||
               (p_c >= '0' && p_c <= '9') || p_c == '_' || p_c == '.' || p_c == '+' || p_c == '-';
    }

    static std::optional<Value> number(const std::string &p_word) {
        if (p_word == "inf" || p_word == "inf_neg" || p_word == "nan") {
            const double special = p_word == "nan"   ? std::numeric_limits<double>::quiet_NaN()
                                   : p_word == "inf" ? std::numeric_limits<double>::infinity()
                                                     : -std::numeric_limits<double>::infinity();
            return Value(special);
        }
        // A dot or an exponent makes a float: "1" becomes an integer, "1.0" and "1e3" become
        // doubles.
        const bool is_float = p_word.find_first_of(".eE") != std::string::npos;
        const char *begin = p_word.c_str();
        char *end = nullptr;
        errno = 0;
        if (is_float) {
            const double parsed = std::strtod(begin, &end);
            // The conversion must use up the whole word, so "1.5x" is refused instead of being
            // read as 1.5.
            if (end != begin + p_word.size() || end == begin) {
                return std::nullopt;
            }
            return Value(parsed);
        }
        const long long parsed = std::strtoll(begin, &end, 10);
        // strtoll clamps a number outside 64 bits and reports it only through errno, which is why
        // errno is zeroed beforehand. 9223372036854775808 is therefore refused, not stored as the
        // largest value.
        if (end != begin + p_word.size() || end == begin || errno == ERANGE) {
            return std::nullopt;
        }
        return Value(static_cast<int64_t>(parsed));
    }

    // Chooses the kind of value by its first character, or by the word it starts with. The
    // position must be behind the '=' and its spaces; on failure r_problem is filled and the
    // result is not kept.
    Parsed value(std::string *r_problem) {
        Parsed result;
        if (at_end() || text_[position_] == '\n') {
            *r_problem = "a key without a value";
            return result;
        }
        const char c = text_[position_];
        // '&' and '^' count as prefixes only directly before a quote. The prefix is stepped over
        // below because quoted expects to start on the quote itself.
        if (c == '"' || ((c == '&' || c == '^') && position_ + 1 < text_.size() &&
                         text_[position_ + 1] == '"')) {
            if (c != '"') {
                ++position_;
            }
            const std::optional<std::string> text = quoted(r_problem);
            if (text) {
                result.kept = c != '^';  // a NodePath is passed over
                result.value = c == '&' ? Value::string_name(*text) : Value::string(*text);
            }
            return result;
        }
        if (c == '[' || c == '{') {
            // The result can be ignored here: a failure has already filled r_problem, which read
            // checks.
            skip_bracketed(r_problem);
            return result;
        }
        std::string word;
        while (!at_end() && is_word_char(text_[position_])) {
            word += text_[position_];
            ++position_;
        }
        if (word.empty()) {
            *r_problem = "a value this host cannot read";
            return result;
        }
        skip_spaces();
        if (!at_end() && text_[position_] == '(') {
            // Of the values written as a word with parentheses, only this one is kept. Others,
            // such as Vector2(1, 2), are passed over with just their brackets and quotes checked.
            if (word == "PackedStringArray") {
                return string_array(r_problem);
            }
            skip_bracketed(r_problem);
            return result;
        }
        if (word == "true" || word == "false") {
            result.kept = true;
            result.value = Value(word == "true");
        } else if (word == "null") {
            // null is kept as an entry with a default Value, unlike a value that is passed over
            // and leaves no entry.
            result.kept = true;
        } else if (std::optional<Value> parsed = number(word)) {
            result.kept = true;
            result.value = *parsed;
        } else {
            *r_problem = "'" + word + "' is not a value";
        }
        return result;
    }

    // PackedStringArray("a", "b"), at the opening parenthesis.
    Parsed string_array(std::string *r_problem) {
        Parsed result;
        std::vector<std::string> items;
        advance();  // (
        while (true) {
            // Items may stand on separate lines with comments between them. The return value is
            // not needed, as the end is tested next.
            skip_blank_and_comments();
            if (at_end()) {
                *r_problem = "unbalanced brackets";
                return result;
            }
            // A closing parenthesis is accepted here only for an empty array; after a comma
            // another quoted text must follow.
            if (text_[position_] == ')' && items.empty()) {
                advance();
                break;
            }
            if (text_[position_] != '"') {
                *r_problem = "a PackedStringArray holds quoted texts only";
                return result;
            }
            const std::optional<std::string> item = quoted(r_problem);
            if (!item) {
                return result;
            }
            items.push_back(*item);
            skip_blank_and_comments();
            if (!at_end() && text_[position_] == ',') {
                advance();
                continue;
            }
            if (!at_end() && text_[position_] == ')') {
                advance();
                break;
            }
            *r_problem = "expected ',' or ')' in a PackedStringArray";
            return result;
        }
        // Set only once the closing parenthesis has been read, so the early returns above hand
        // back a result that is not kept.
        result.kept = true;
        result.value = Value::string_array(items);
        return result;
    }

    // References, not copies: both strings must outlive the Reader, as the parameters of
    // parse_project_settings do.
    const std::string &text_;
    const std::string &name_;
    size_t position_ = 0;
    size_t line_ = 1;
};

}  // namespace

std::string parse_project_settings(const std::string &p_text, const std::string &p_name,
                                   std::vector<std::pair<std::string, Value>> *r_settings) {
    // Collected in a local list, so that on an error the caller's list stays untouched instead of
    // holding half of the settings; on success its former content is replaced.
    std::vector<std::pair<std::string, Value>> settings;
    Reader reader(p_text, p_name);
    const std::string error = reader.read(&settings);
    if (error.empty()) {
        *r_settings = std::move(settings);
    }
    return error;
}

// No project.godot comes near it; an endless file stops here.
constexpr size_t kMaxProjectFileBytes = size_t(64) << 20;

std::string read_project_settings(const std::string &p_path,
                                  std::vector<std::pair<std::string, Value>> *r_settings) {
    // Cleared first, so the list is empty after every outcome but a successful parse.
    r_settings->clear();
    std::error_code error;
    // A missing file is no error: the result is an empty list and an empty message. The error_code
    // form does not throw, so a path that cannot be examined, like one naming a directory, ends
    // the same way.
    if (!std::filesystem::is_regular_file(p_path, error)) {
        return std::string();
    }
    std::string text;
    bool too_large = false;
    const std::string problem = read_text_file(p_path, kMaxProjectFileBytes, &text, &too_large);
    if (!problem.empty()) {
        return "Cannot read '" + p_path + "': " + problem;
    }
    // Reported apart from problem, so it needs its own test before the text is parsed. The 64 MiB
    // in the message repeats kMaxProjectFileBytes (64 << 20 = 67108864 bytes) and must be changed
    // along with it.
    if (too_large) {
        return "Cannot read '" + p_path + "': it is larger than 64 MiB.";
    }
    return parse_project_settings(text, p_path, r_settings);
}

}  // namespace internal
}  // namespace engine
}  // namespace orvane
