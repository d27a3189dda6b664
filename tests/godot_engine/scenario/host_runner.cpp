// Runs the scenario (scenario.txt) in the engine host, through its dynamic call, and prints it as
// runner.gd prints it in the real engine: every step as written, the error lines captured while it
// ran, and "= " with what it gave. A refused call prints the line the engine's Object.callv prints
// for it ("ERROR: Error calling method from 'callv': <the call's message>.") and gives null.
//
// Usage: orvane_scenario_host --data FILE --build BUILD --target debug|release --root DIR
//            [--only SECTION] [--leave-out SECTION] [--expect FILE]
//   BUILD    a build of orvane_test::plugin_builds() ("orvane", "godot-cpp-debug", ...)
//   --target the [libraries] entry to load (the engine build of the variant)
//   --root   the folder text_of() paths are relative to (the repository)
//   --expect the printing expected: the run fails when its printing differs
// Exit status: 0, 1 when the printing differs from --expect, 2 when the run could not be made
// (an option, the data, a plug-in that does not load).

#include <orvane_engine/engine.hpp>
#include <orvane_engine/value.hpp>
#include <orvane_test/plugins.hpp>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using orvane::engine::CallResult;
using orvane::engine::Engine;
using orvane::engine::EngineOptions;
using orvane::engine::Instance;
using orvane::engine::LibraryTarget;
using orvane::engine::Value;

// Both marker lines go through Runner::print, so they are part of the printing that --expect is
// compared with. A file of expected printing has to start and end with them.
constexpr const char *kStartLine = "--- scenario ---";
constexpr const char *kEndLine = "--- end ---";

// An empty string means the option was not given. parse_options insists on data, build and target;
// an empty only, leave_out or expect switches that feature off.
struct Options {
    std::string data;
    std::string build;
    std::string target;
    std::string root = ".";
    std::string only;
    std::string leave_out;
    std::string expect;
};

// Binary mode keeps the bytes as they are, so carriage returns are left for split_lines to drop.
// On failure *r_text is untouched; an empty file counts as read and gives empty text.
bool read_file(const std::string &p_path, std::string *r_text) {
    std::ifstream file(p_path, std::ios::binary);
    if (!file) {
        return false;
    }
    std::ostringstream text;
    text << file.rdbuf();
    *r_text = text.str();
    return true;
}

// A final newline adds no empty line, so "a\nb" and "a\nb\n" both give two lines, while "a\n\nb"
// gives three. Expected printing therefore compares the same with or without a newline at its end.
std::vector<std::string> split_lines(const std::string &p_text) {
    std::vector<std::string> lines;
    std::string line;
    std::istringstream stream(p_text);
    while (std::getline(stream, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(line);
    }
    return lines;
}

// What a step names: the objects made so far.
using Objects = std::map<std::string, Instance>;

// Reads the values of one step, as runner.gd reads them.
class StepReader {
public:
    // The reader keeps references to all three arguments, so they must outlive it. It moves
    // forward through the text by at_, and its methods still return a placeholder value after a
    // failure, which is why callers have to look at error() before using what they read.
    StepReader(const std::string &p_text, const Objects &p_objects, const std::string &p_root)
        : text_(p_text), objects_(p_objects), root_(p_root) {}

    const std::string &error() const { return error_; }

    // The first message wins, so a caller can add a general one such as "unexpected text after the
    // call" without hiding the precise cause found deeper down. The column counts from 1 and is
    // where reading had got to: at_ 4 is reported as column 5.
    void fail(const std::string &p_message) {
        if (error_.empty()) {
            error_ = p_message + " (at column " + std::to_string(at_ + 1) + ")";
        }
    }

    bool at_end() {
        skip_spaces();
        return at_ == text_.size();
    }

    // On a mismatch nothing but spaces is passed over, so callers can try one token after another
    // at the same place. It compares a plain prefix and does not look at what follows the token.
    bool eat(const std::string &p_token) {
        skip_spaces();
        if (text_.compare(at_, p_token.size(), p_token) == 0) {
            at_ += p_token.size();
            return true;
        }
        return false;
    }

    // Gives an empty string, and reports nothing, when the next character cannot be part of a
    // name. Callers have to test for that themselves.
    std::string name() {
        skip_spaces();
        const size_t start = at_;
        while (at_ < text_.size() && is_name_char(text_[at_])) {
            ++at_;
        }
        return text_.substr(start, at_ - start);
    }

    // Values up to p_close, separated by commas; p_close is eaten.
    std::vector<Value> list(const std::string &p_close) {
        std::vector<Value> items;
        // The empty list needs its own test, because value() would report "expected a value" on
        // the closing token.
        if (eat(p_close)) {
            return items;
        }
        // The loop also ends once an error is set, and the items are then incomplete. A comma must
        // be followed by a value: in "[1,]" the second value() meets "]" and fails.
        while (error_.empty()) {
            items.push_back(value());
            if (eat(p_close)) {
                return items;
            }
            if (!eat(",")) {
                fail("expected ',' or '" + p_close + "'");
            }
        }
        return items;
    }

    // The first character decides between text, array and number; anything else is read as a word.
    // At the end of the text next is '\0', which fits no branch, so the word comes out empty and
    // "expected a value" is reported. The fixed words are tested before the object names, so an
    // object called "null" or "text_of" could not be passed as an argument.
    Value value() {
        skip_spaces();
        const char next = at_ < text_.size() ? text_[at_] : '\0';
        if (next == '"') {
            return Value::string(string());
        }
        if (next == '[') {
            ++at_;
            return Value::array(list("]"));
        }
        if (next == '-' || is_digit(next)) {
            return number();
        }
        const std::string word = name();
        if (word == "true" || word == "false") {
            return Value(word == "true");
        }
        if (word == "null") {
            return Value();
        }
        if (word == "PackedInt32Array") {
            return packed_int32_array();
        }
        if (word == "text_of") {
            return text_of();
        }
        if (word.empty()) {
            fail("expected a value");
            return Value();
        }
        const auto found = objects_.find(word);
        if (found == objects_.end()) {
            fail("no object named '" + word + "'");
            return Value();
        }
        return found->second.to_value();
    }

private:
    static bool is_digit(char p_char) { return p_char >= '0' && p_char <= '9'; }
    static bool is_name_char(char p_char) {
        return is_digit(p_char) || p_char == '_' || (p_char >= 'a' && p_char <= 'z') ||
               (p_char >= 'A' && p_char <= 'Z');
    }

    // Tabs are not skipped, so a tab between tokens makes the step unreadable.
    void skip_spaces() {
        while (at_ < text_.size() && text_[at_] == ' ') {
            ++at_;
        }
    }

    // Reuses list() for the elements, so anything value() accepts is parsed first and the type is
    // checked afterwards, element by element.
    Value packed_int32_array() {
        std::vector<int32_t> elements;
        if (!(eat("(") && eat("["))) {
            fail("expected PackedInt32Array([INTEGERS])");
            return Value::int32_array(elements);
        }
        for (const Value &item : list("]")) {
            if (item.type() != GDEXTENSION_VARIANT_TYPE_INT) {
                fail("a PackedInt32Array holds integers only");
            }
            elements.push_back(static_cast<int32_t>(item.as_int()));
        }
        if (!eat(")")) {
            fail("expected ')'");
        }
        return Value::int32_array(elements);
    }

    // The content of the file becomes the value, not its path. With root "." and
    // text_of("a/b.txt") the file read is "./a/b.txt". The path is itself read by value(), so it
    // follows the same quoting and escape rules as other text.
    Value text_of() {
        if (!eat("(")) {
            fail("expected text_of(\"PATH\")");
            return Value();
        }
        const Value path = value();
        if (path.type() != GDEXTENSION_VARIANT_TYPE_STRING || !eat(")")) {
            fail("expected text_of(\"PATH\")");
            return Value();
        }
        const std::string full = root_ + "/" + path.as_string();
        std::string text;
        if (!read_file(full, &text)) {
            fail("cannot read '" + full + "'");
        }
        return Value::string(text);
    }

    // Collects a run of digits and points first, then requires the conversion to use all of it.
    // "1.2.3" is collected whole, but strtod stops after "1.2", so it is refused. A point makes
    // the value a float: "2." gives 2.0 and "2" gives an integer. Exponents are not part of the
    // run, so "1e5" stops after the 1 and the "e5" is refused by whoever reads on.
    Value number() {
        const size_t start = at_;
        if (text_[at_] == '-') {
            ++at_;
        }
        while (at_ < text_.size() && (is_digit(text_[at_]) || text_[at_] == '.')) {
            ++at_;
        }
        const std::string digits = text_.substr(start, at_ - start);
        const char *begin = digits.c_str();
        char *end = nullptr;
        if (digits.find('.') != std::string::npos) {
            const double number = std::strtod(begin, &end);
            if (end != begin + digits.size()) {
                fail("not a number: '" + digits + "'");
            }
            return Value(number);
        }
        const long long number = std::strtoll(begin, &end, 10);
        if (end != begin + digits.size() || digits == "-") {
            fail("not a number: '" + digits + "'");
        }
        return Value(static_cast<int64_t>(number));
    }

    // Must be called with at_ on the opening quote, as value() does. Bytes other than a quote or a
    // backslash are copied unchanged, so UTF-8 text passes through. The escapes accepted here are
    // the ones quote() writes.
    std::string string() {
        std::string result;
        ++at_;  // the opening quote
        while (at_ < text_.size()) {
            const char next = text_[at_++];
            if (next == '"') {
                return result;
            }
            if (next != '\\') {
                result += next;
                continue;
            }
            const char escaped = at_ < text_.size() ? text_[at_] : '\0';
            ++at_;
            switch (escaped) {
                case 'n':
                    result += '\n';
                    break;
                case 't':
                    result += '\t';
                    break;
                case 'r':
                    result += '\r';
                    break;
                case '\\':
                case '"':
                    result += escaped;
                    break;
                default:
                    fail(std::string("unknown escape '\\") + escaped + "'");
                    return result;
            }
        }
        fail("unterminated text");
        return result;
    }

    // These refer to the caller's step text, objects and root; Runner::run_step makes a new reader
    // for each step, so at_ and error_ start fresh.
    const std::string &text_;
    const Objects &objects_;
    const std::string &root_;
    size_t at_ = 0;
    std::string error_;
};

// Turns line breaks into escapes, so a result stays on one printed line however many lines its
// text has. The line-by-line comparison in matches() depends on that.
std::string quote(const std::string &p_text) {
    std::string result = "\"";
    for (const char c : p_text) {
        switch (c) {
            case '\\':
                result += "\\\\";
                break;
            case '"':
                result += "\\\"";
                break;
            case '\n':
                result += "\\n";
                break;
            case '\t':
                result += "\\t";
                break;
            case '\r':
                result += "\\r";
                break;
            default:
                result += c;
        }
    }
    return result + "\"";
}

// "#<id>" (not followed by another digit) becomes "#ID".
std::string without_id(const std::string &p_text, uint64_t p_id) {
    // Instance ids can differ from one run to the next, so a raw id would make equal runs print
    // differently. With id 12, "<A#12>" becomes "<A#ID>".
    const std::string needle = "#" + std::to_string(p_id);
    std::string result;
    size_t from = 0;
    for (size_t found = p_text.find(needle); found != std::string::npos;
         found = p_text.find(needle, from)) {
        const size_t after = found + needle.size();
        // Without this test id 12 would also match the start of "#123" and leave "#ID3", spoiling
        // the id of another object.
        const bool digit_follows =
            after < p_text.size() && p_text[after] >= '0' && p_text[after] <= '9';
        result += p_text.substr(from, found - from) + (digit_follows ? needle : "#ID");
        // Moves past the match whether or not it was replaced; otherwise the search would find a
        // kept match again and not end.
        from = after;
    }
    return result + p_text.substr(from);
}

// Keeps the state that lasts from step to step: the named objects, the lines printed so far and
// how many captured errors have been shown. run_step tells the three kinds of step apart by what
// follows the first name: "=", "." or "(". An error raised by the engine is part of the printing
// and the run goes on; false is returned just for a step that cannot be read.
class Runner {
public:
    Runner(Engine &p_engine, const Options &p_options) : engine_(p_engine), options_(p_options) {}

    // Prints and keeps a line of the run's printing.
    void print(const std::string &p_line) {
        std::cout << p_line << '\n';
        printed_.push_back(p_line);
    }

    const std::vector<std::string> &printed() const { return printed_; }

    // Runs one step; false (with *r_error) when it cannot be read.
    bool run_step(const std::string &p_line, std::string *r_error) {
        StepReader reader(p_line, objects_, options_.root);
        const std::string first = reader.name();
        if (reader.eat("=")) {  // name = Class.new()
            const std::string class_name = reader.name();
            // The order of the operands is the grammar: each one advances the reader, and && stops
            // at the first that does not fit. at_end() refuses anything after the closing
            // parenthesis.
            if (!(reader.eat(".") && reader.name() == "new" && reader.eat("(") && reader.eat(")") &&
                  reader.at_end())) {
                reader.fail("expected NAME = CLASS.new()");
                return failed(reader, r_error);
            }
            std::string error;
            Instance made = engine_.create(class_name, &error);
            print_new_errors();
            if (!made) {
                print("ERROR: " + error);
            }
            // Stored before the result is printed, because show() looks the object up here to
            // print "<Class>". The name is entered even when creation failed, so later lookups
            // find an empty Instance and loops over objects_ have to test for that. Using a name
            // again replaces its earlier object.
            objects_[first] = made;
            print_result(made ? made.to_value() : Value());
            return true;
        }
        if (reader.eat(".")) {  // name.method(arguments): a dynamic call
            const std::string method = reader.name();
            if (method.empty() || !reader.eat("(")) {
                reader.fail("expected NAME.METHOD(ARGUMENTS)");
                return failed(reader, r_error);
            }
            const std::vector<Value> arguments = reader.list(")");
            // Checks both, since list() can stop early with an error or succeed and leave text
            // behind. In the first case the message added here is ignored and the earlier one is
            // reported.
            if (!reader.error().empty() || !reader.at_end()) {
                reader.fail("unexpected text after the call");
                return failed(reader, r_error);
            }
            // Looked up after the arguments are read, so a mistake in the arguments is reported
            // ahead of an unknown object name.
            const auto target = objects_.find(first);
            if (target == objects_.end()) {
                reader.fail("no object named '" + first + "'");
                return failed(reader, r_error);
            }
            const CallResult result = engine_.call(target->second, method, arguments);
            print_new_errors();
            // A refused call is a normal outcome of a step: it prints its error and null, and the
            // run continues.
            if (!result.ok()) {
                // What Object.callv prints for a refused call; it then gives null.
                print("ERROR: Error calling method from 'callv': " + result.message + ".");
                print_result(Value());
            } else {
                print_result(result.value);
            }
            return true;
        }
        if (reader.eat("(")) {  // str(object), get_class(object), is_class(object, "Class")
            const std::vector<Value> arguments = reader.list(")");
            if (!reader.error().empty() || !reader.at_end()) {
                reader.fail("unexpected text after the step");
                return failed(reader, r_error);
            }
            // The argument arrives as a Value, but get_class and is_class are asked of an
            // Instance, so its pointer is traced back to the object made earlier in the scenario.
            // An object that no name holds is refused.
            const Instance *object =
                arguments.empty() ? nullptr : instance_of(arguments[0].as_object());
            if (object == nullptr) {
                reader.fail(first + " needs an object first");
                return failed(reader, r_error);
            }
            if (first == "str" && arguments.size() == 1) {
                print_result(Value::string(arguments[0].stringify()));
            } else if (first == "get_class" && arguments.size() == 1) {
                print_result(Value::string(object->get_class()));
            } else if (first == "is_class" && arguments.size() == 2) {
                print_result(Value(object->is_class(arguments[1].as_string())));
            } else {
                reader.fail("unknown step '" + first + "' with " +
                            std::to_string(arguments.size()) + " arguments");
                return failed(reader, r_error);
            }
            print_new_errors();
            return true;
        }
        reader.fail("not a step");
        return failed(reader, r_error);
    }

private:
    // Passes the reader's error on and returns false, so that callers can leave run_step in one
    // statement. They call fail() first, which guarantees a message.
    static bool failed(const StepReader &p_reader, std::string *r_error) {
        *r_error = p_reader.error();
        return false;
    }

    // A linear search by pointer; when two names hold the same object, the first name in map order
    // is found. The result points into objects_, so it should not be kept across a step that
    // assigns to that name.
    const Instance *instance_of(GDExtensionObjectPtr p_object) const {
        for (const auto &entry : objects_) {
            if (entry.second && entry.second.object_ptr() == p_object) {
                return &entry.second;
            }
        }
        return nullptr;
    }

    // The error lines captured since the last call of this.
    void print_new_errors() {
        // errors_seen_ is an index into the engine's growing list: with 3 seen and 5 in the list,
        // entries 3 and 4 are printed. Clearing the engine's list while a Runner is in use would
        // leave this index too high and swallow new lines.
        const std::vector<std::string> &errors = engine_.error_lines();
        for (; errors_seen_ < errors.size(); ++errors_seen_) {
            print(errors[errors_seen_]);
        }
    }

    // Writes most types as they are written in a step. Types without a case of their own, such as
    // floats, and objects that no name holds fall through to the type's name with the text in
    // parentheses.
    std::string show(const Value &p_value) const {
        switch (p_value.type()) {
            case GDEXTENSION_VARIANT_TYPE_NIL:
                return "null";
            case GDEXTENSION_VARIANT_TYPE_BOOL:
                return p_value.as_bool() ? "true" : "false";
            case GDEXTENSION_VARIANT_TYPE_INT:
                return std::to_string(p_value.as_int());
            case GDEXTENSION_VARIANT_TYPE_STRING:
                return quote(p_value.as_string());
            case GDEXTENSION_VARIANT_TYPE_PACKED_INT32_ARRAY: {
                std::string text = "PackedInt32Array([";
                const std::vector<int32_t> elements = p_value.as_int32_array();
                for (size_t i = 0; i < elements.size(); ++i) {
                    text += (i > 0 ? ", " : "") + std::to_string(elements[i]);
                }
                return text + "])";
            }
            case GDEXTENSION_VARIANT_TYPE_PACKED_STRING_ARRAY: {
                std::string text = "PackedStringArray([";
                const std::vector<std::string> elements = p_value.as_string_array();
                for (size_t i = 0; i < elements.size(); ++i) {
                    text += (i > 0 ? ", " : "") + quote(elements[i]);
                }
                return text + "])";
            }
            case GDEXTENSION_VARIANT_TYPE_OBJECT: {
                // A null object prints the same as no value at all, so the printing does not tell
                // the two apart.
                if (p_value.as_object() == nullptr) {
                    return "null";
                }
                const Instance *object = instance_of(p_value.as_object());
                if (object != nullptr) {
                    return "<" + object->get_class() + ">";
                }
                break;
            }
            default:
                break;
        }
        return Value::type_name(p_value.type()) + "(" + p_value.stringify() + ")";
    }

    // The ids of all held objects are masked in the whole text, including inside quoted strings. A
    // replaced "#ID" has no digits after the "#", so later passes leave it alone. Error lines do
    // not come through here and keep their ids.
    void print_result(const Value &p_value) {
        std::string text = show(p_value);
        for (const auto &entry : objects_) {
            if (entry.second) {
                text = without_id(text, entry.second.instance_id());
            }
        }
        print("= " + text);
    }

    // References, so the engine and the options must outlive the Runner.
    Engine &engine_;
    const Options &options_;
    Objects objects_;
    std::vector<std::string> printed_;
    size_t errors_seen_ = 0;
};

bool parse_options(int argc, char **argv, Options *r_options) {
    // Maps each option to a pointer to its member, so a new text option needs a field in Options
    // and an entry here, with no change to the loop.
    const std::map<std::string, std::string Options::*> fields = {
        {"--data", &Options::data},     {"--build", &Options::build},
        {"--target", &Options::target}, {"--root", &Options::root},
        {"--only", &Options::only},     {"--leave-out", &Options::leave_out},
        {"--expect", &Options::expect},
    };
    // Options come in pairs of name and value, hence the step of 2. A last name without a value
    // gets the same message as an unknown one, and a repeated option keeps its last value.
    for (int i = 1; i < argc; i += 2) {
        const auto field = fields.find(argv[i]);
        if (field == fields.end() || i + 1 >= argc) {
            std::cerr << "orvane_scenario_host: unknown option '" << argv[i] << "'\n";
            return false;
        }
        r_options->*(field->second) = argv[i + 1];
    }
    // The target has to be checked here, because run() takes anything other than "debug" as
    // release. The name of the build is checked in run(), against the known builds.
    if (r_options->data.empty() || r_options->build.empty() ||
        (r_options->target != "debug" && r_options->target != "release")) {
        std::cerr << "orvane_scenario_host: --data, --build and --target debug|release are "
                     "needed\n";
        return false;
    }
    return true;
}

// Compares the printing with the expected printing; prints where they part.
bool matches(const std::vector<std::string> &p_printed, const std::string &p_expect_path) {
    std::string text;
    if (!read_file(p_expect_path, &text)) {
        std::cerr << "orvane_scenario_host: cannot read '" << p_expect_path << "'\n";
        return false;
    }
    const std::vector<std::string> expected = split_lines(text);
    size_t same = 0;
    while (same < expected.size() && same < p_printed.size() && expected[same] == p_printed[same]) {
        ++same;
    }
    if (same == expected.size() && same == p_printed.size()) {
        return true;
    }
    std::cout << "orvane_scenario_host: the printing differs from " << p_expect_path
              << " from line " << same + 1 << " on:\n";
    // Shows at most five lines and runs to the end of the longer side, with "(nothing)" where the
    // shorter one has ended.
    for (size_t i = same; i < same + 5 && i < std::max(expected.size(), p_printed.size()); ++i) {
        std::cout << "  expected: " << (i < expected.size() ? expected[i] : "(nothing)") << '\n'
                  << "  printed:  " << (i < p_printed.size() ? p_printed[i] : "(nothing)") << '\n';
    }
    return false;
}

int run(const Options &p_options) {
    const orvane_test::PluginBuild *build = nullptr;
    for (const orvane_test::PluginBuild &each : orvane_test::plugin_builds()) {
        if (each.name == p_options.build) {
            build = &each;
        }
    }
    if (build == nullptr) {
        std::cerr << "orvane_scenario_host: no build '" << p_options.build << "'\n";
        return 2;
    }
    std::string data;
    if (!read_file(p_options.data, &data)) {
        std::cerr << "orvane_scenario_host: cannot read '" << p_options.data << "'\n";
        return 2;
    }
    EngineOptions engine_options;
    engine_options.target =
        p_options.target == "debug" ? LibraryTarget::Debug : LibraryTarget::Release;
    Engine engine(engine_options);
    // Loads vm before terrain and gives up at the first that fails, before anything of the
    // scenario is printed.
    for (const std::string *file : {&build->vm, &build->terrain}) {
        const auto loaded = engine.load(*file);
        if (!loaded) {
            std::cerr << "orvane_scenario_host: " << loaded.error << '\n';
            return 2;
        }
    }
    // Drops what was captured while loading, which would otherwise be printed under the first
    // step. It has to come before the Runner starts counting errors.
    engine.clear_captured();

    // Declared after the engine, so the Runner and the Instances it holds are destroyed first.
    Runner runner(engine, p_options);
    runner.print(kStartLine);
    std::string section;
    const std::vector<std::string> lines = split_lines(data);
    // Counts from 1 so that the message for an unreadable step names the line as an editor shows
    // it.
    for (size_t number = 1; number <= lines.size(); ++number) {
        const std::string &line = lines[number - 1];
        // Comments, blank lines and (indented) expected printing are no steps.
        if (line.find_first_not_of(" \t") == std::string::npos || line[0] == '#' ||
            line[0] == ' ') {
            continue;
        }
        const std::string header = "[section ";
        // For "[section one]" the header takes 9 of 13 characters, so the name is the 3 characters
        // from index 9, without the bracket. Header lines are not printed.
        if (line.compare(0, header.size(), header) == 0 && line.back() == ']') {
            section = line.substr(header.size(), line.size() - header.size() - 1);
            continue;
        }
        // Steps before the first header have an empty section: they run unless --only is given,
        // and --leave-out does not affect them. Objects made in a skipped section do not exist, so
        // a later step that uses one stops the run.
        if ((!p_options.only.empty() && section != p_options.only) ||
            (!p_options.leave_out.empty() && section == p_options.leave_out)) {
            continue;
        }
        // Printed before the step runs, so that its errors and result follow it, and a step that
        // cannot be read is still the last line shown.
        runner.print(line);
        std::string error;
        if (!runner.run_step(line, &error)) {
            std::cerr << p_options.data << ":" << number << ": " << error << '\n';
            return 2;
        }
    }
    runner.print(kEndLine);
    // Compares after the end line is printed, so that line is included. A run stopped by an
    // unreadable step returns earlier and is not compared.
    if (!p_options.expect.empty() && !matches(runner.printed(), p_options.expect)) {
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char **argv) {
    Options options;
    if (!parse_options(argc, argv, &options)) {
        return 2;
    }
    return run(options);
}
