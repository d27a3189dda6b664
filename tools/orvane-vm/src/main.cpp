// orvane-vm: assemble, run and trace programs of the Orvane register machine from the command line.
//
// The tool loads the orvane_vm plug-in through its .gdextension file, as the engine does, and
// drives an OrvaneVirtualMachine by dynamic calls, as a game script does. It adds no machine logic:
// every error line, failure text and register value it prints comes from the machine.
//
// Exit status: 0 success; 1 the program has error lines or its run failed; 2 bad command line,
// unreadable or too large file or unusable plug-in (nothing was run), and also out of memory or
// standard output that could not be written; 3 the run reached --max-steps.
//
// Out of memory, wherever it happens (in the tool, the engine stand-in or the machine), ends the
// tool with one last line "orvane-vm: out of memory..." and exit status 2, whatever it printed
// before: what it did print is complete lines of the normal output.

#include "error_location.hpp"
#include "machine.hpp"
#include "numbers.hpp"
#include "plugin_path.hpp"
#include "source_file.hpp"
#include "trace_table.hpp"
#include "windows_text.hpp"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iostream>
#include <new>
#include <optional>
#include <string>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>
#endif

#ifndef ORVANE_VERSION
#define ORVANE_VERSION "unknown"
#endif

namespace {

using orvane_cli::SourceFile;

constexpr int kExitOk = 0;
constexpr int kExitProgramFailed = 1;
constexpr int kExitBadInput = 2;
constexpr int kExitStepLimit = 3;

// The project setting that bounds a run_all call of the machine to a number of steps (0: none).
constexpr const char *kStepLimitSetting = "orvane_vm/run_all/step_limit";

// The default register count never asks for more than this many registers on its own: a program
// that names a higher register needs --size.
constexpr int64_t kDefaultSizeLimit = int64_t{1} << 20;

// A bad-input condition: reported as one line, exit status 2.
struct BadInput {
    std::string message;
};

// The reason of the first failed write to standard output (0: none yet). The failure is reported
// once, at the end (finish_output).
int stdout_errno = 0;

void note_stdout_failure() {
    if (stdout_errno == 0) {
        stdout_errno = errno != 0 ? errno : EIO;
    }
}

void print_out(const std::string &text) {
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size()) {
        note_stdout_failure();
    }
}

void print_err(const std::string &text) {
    errno = 0;
    if (std::fflush(stdout) != 0) {
        note_stdout_failure();
    }
    std::fwrite(text.data(), 1, text.size(), stderr);
}

// True once the out-of-memory line is printed: it is the last line the tool prints.
bool out_of_memory_reported = false;

// Prints "orvane-vm: out of memory" and the context, without allocating.
int out_of_memory(const char *context) {
    if (std::fflush(stdout) != 0) {
        note_stdout_failure();
    }
    std::fputs("orvane-vm: out of memory", stderr);
    std::fputs(context, stderr);
    std::fputs("\n", stderr);
    out_of_memory_reported = true;
    return kExitBadInput;
}

// Everything written to standard output (by the tool, the plug-in or the usage text) must have
// reached it: otherwise the run's result is lost, and that is an error whatever `status` says.
int finish_output(int status) {
    errno = 0;
    if (std::fflush(stdout) != 0) {
        note_stdout_failure();
    }
    std::cout.flush();  // the usage text; it writes through stdout as well
    if (out_of_memory_reported ||
        (std::ferror(stdout) == 0 && std::cout.good() && stdout_errno == 0)) {
        return status;
    }
    note_stdout_failure();
    std::fprintf(stderr, "orvane-vm: cannot write standard output: %s\n",
                 std::strerror(stdout_errno));
    return kExitBadInput;
}

int bad_input(const std::string &message) {
    std::string line = message;
    std::replace(line.begin(), line.end(), '\n', ' ');
    print_err("orvane-vm: " + line + "\n");
    return kExitBadInput;
}

std::vector<SourceFile> read_sources(const std::vector<std::string> &paths) {
    if (std::count(paths.begin(), paths.end(), "-") > 1) {
        throw BadInput{"standard input ('-') can be read only once"};
    }
    std::vector<SourceFile> sources;
    for (const std::string &path : paths) {
        std::string error;
        std::optional<SourceFile> source = orvane_cli::read_source(path, &error);
        if (!source) {
            throw BadInput{error};
        }
        sources.push_back(std::move(*source));
    }
    return sources;
}

// The plug-in named with --plugin, else the one beside the tool. Throws PluginError.
orvane_cli::Plugin open_plugin(const std::string &given, const char *argv0) {
    const std::string path = given.empty() ? orvane_cli::default_plugin_path(argv0) : given;
    if (path.empty()) {
        throw BadInput{"no orvane_vm plug-in found; name its .gdextension file with --plugin"};
    }
    return orvane_cli::Plugin(path);
}

// Prints each error line that the machine returned for `source`, after "FILE:LINE: "; true when
// there was at least one.
bool report_error_lines(const SourceFile &source, const std::vector<std::string> &error_lines,
                        void (*print)(const std::string &)) {
    for (const std::string &line : error_lines) {
        print(orvane_cli::located(source.display_name, line) + "\n");
    }
    return !error_lines.empty();
}

int check_command(const std::vector<std::string> &paths, const std::string &plugin_path,
                  const char *argv0) {
    const std::vector<SourceFile> sources = read_sources(paths);
    orvane_cli::Plugin plugin = open_plugin(plugin_path, argv0);
    bool any_errors = false;
    {
        orvane_cli::Machine machine = plugin.create_machine();
        for (const SourceFile &source : sources) {
            any_errors |=
                report_error_lines(source, machine.parse_source_code(source.text), print_out);
        }
    }
    plugin.close();
    return any_errors ? kExitProgramFailed : kExitOk;
}

struct RunOptions {
    std::string path;
    std::string registers;
    std::string size;
    std::string max_steps;
    bool trace = false;
    bool size_given = false;
    bool max_steps_given = false;
};

// The options of run, checked.
struct RunSettings {
    std::vector<int32_t> values;
    std::optional<int32_t> size;
    std::optional<uint64_t> max_steps;
    bool trace = false;
};

RunSettings checked(const RunOptions &options) {
    RunSettings settings;
    settings.trace = options.trace;
    std::string bad_item;
    std::optional<std::vector<int32_t>> values =
        orvane_cli::parse_int32_list(options.registers, &bad_item);
    if (!values) {
        throw BadInput{"--registers: '" + bad_item + "' is not a 32-bit integer"};
    }
    settings.values = std::move(*values);
    if (options.size_given) {
        settings.size = orvane_cli::parse_int32(options.size);
        if (!settings.size || *settings.size < 1) {
            throw BadInput{"--size: '" + options.size + "' is not a number from 1 to 2147483647"};
        }
    }
    if (options.max_steps_given) {
        settings.max_steps = orvane_cli::parse_count(options.max_steps);
        if (!settings.max_steps) {
            throw BadInput{"--max-steps: '" + options.max_steps +
                           "' is not a number from 0 to 9223372036854775807"};
        }
    }
    return settings;
}

// Runs the program of `source` on a new machine of `plugin` and prints the outcome.
int run_program(const RunSettings &settings, const SourceFile &source, orvane_cli::Plugin &plugin) {
    const std::optional<uint64_t> &max_steps = settings.max_steps;
    orvane_cli::Machine machine = plugin.create_machine();
    const std::string &name = source.display_name;

    // Enough registers for the values given and for every register the program names.
    int64_t register_count = std::max<int64_t>(1, static_cast<int64_t>(settings.values.size()));
    if (settings.size) {
        register_count = *settings.size;
    } else if (const std::optional<int32_t> highest = orvane_cli::highest_register_named(source)) {
        register_count =
            std::max(register_count, std::min(kDefaultSizeLimit, int64_t{*highest} + 1));
    }

    const std::string set_failure = machine.set_registers(register_count, settings.values);
    if (!set_failure.empty()) {
        print_err(name + ": " + set_failure + "\n");
        return kExitProgramFailed;
    }
    if (report_error_lines(source, machine.parse_source_code(source.text), print_err)) {
        return kExitProgramFailed;
    }

    std::string failure;
    bool stopped = false;
    uint64_t steps = 0;
    // The run ends, as run_all's does, once the counter is outside the program.
    const auto ended = [&machine] {
        const int64_t position = machine.get_program_counter();
        return position < 0 || position >= machine.get_program_size();
    };
    if (!settings.trace) {
        // One run_all call. The machine stops it at the step limit of the engine's settings and
        // says so; without --max-steps there is none, whatever a project.godot might set. A budget
        // of 0 steps needs no call at all.
        const uint64_t limit = max_steps.value_or(0);
        if (max_steps && limit == 0) {
            stopped = !ended();
        } else {
            plugin.set_project_setting(kStepLimitSetting, static_cast<int64_t>(limit));
            failure = machine.run_all();
            if (max_steps &&
                failure == "Step limit reached after " + std::to_string(limit) + " steps.") {
                stopped = true;
                steps = limit;
                failure.clear();
            }
        }
    } else {
        const orvane_cli::TraceTable table(max_steps.value_or(0), source);
        print_out(table.header());
        while (!ended()) {
            if (max_steps && steps == *max_steps) {
                stopped = true;
                break;
            }
            const int64_t position = machine.get_program_counter();
            failure = machine.run_step();
            ++steps;
            if (!failure.empty()) {
                break;
            }
            print_out(table.row(steps, position, machine.get_registers()));
        }
    }
    if (stopped) {
        print_out("registers: " + orvane_cli::join_registers(machine.get_registers()) + "\n");
        print_err(name + ": stopped after " + std::to_string(steps) +
                  " steps (--max-steps) before the program ended; the program counter is " +
                  std::to_string(machine.get_program_counter()) + "\n");
        return kExitStepLimit;
    }
    print_out("registers: " + orvane_cli::join_registers(machine.get_registers()) + "\n");
    if (!failure.empty()) {
        print_err(orvane_cli::located(name, failure) + "\n");
        return kExitProgramFailed;
    }
    return kExitOk;
}

int run_command(const RunOptions &options, const std::string &plugin_path, const char *argv0) {
    const RunSettings settings = checked(options);
    const SourceFile source = std::move(read_sources({options.path}).front());
    orvane_cli::Plugin plugin = open_plugin(plugin_path, argv0);
    const int status = run_program(settings, source, plugin);
    plugin.close();
    return status;
}

// A message about the first word of the command line that is an option none of `apps` (the tool,
// then its commands) has, or a word where the command is due that names none of the commands; ""
// when there is none. The parser would report those only after what is missing (a command, a FILE),
// naming the missing part alone.
std::string first_unknown_word(int argc, char **argv, const std::vector<const CLI::App *> &apps) {
    bool command_seen = false;
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (word == "--") {
            break;  // only files follow
        }
        if (word.size() > 1 && word[0] == '-') {
            const std::string name = word.substr(0, word.find('='));
            // Not get_option_no_throw: it is noexcept and copies names, so a failed allocation in
            // it would end the tool in std::terminate.
            const CLI::Option *option = nullptr;
            for (const CLI::App *app : apps) {
                for (const CLI::Option *candidate : app->get_options()) {
                    option = option == nullptr && candidate->check_name(name) ? candidate : option;
                }
            }
            if (option == nullptr) {
                return "unknown option '" + name + "' (see orvane-vm --help)";
            }
            if (option->get_expected_min() > 0 && name.size() == word.size()) {
                ++i;  // the option's value, whatever it looks like
            }
        } else if (!command_seen) {
            command_seen = std::any_of(apps.begin() + 1, apps.end(), [&](const CLI::App *command) {
                return command->check_name(word);
            });
            if (!command_seen) {
                return "unknown command '" + word + "' (the commands are check and run)";
            }
        }
    }
    return "";
}

// While the command line is parsed: CLI11 looks names up in noexcept functions that copy strings,
// where a failed allocation ends in std::terminate. This guard's terminate handler turns that one
// case into the out-of-memory line and exit status 2; anything else still aborts.
class ParsingGuard {
public:
    ParsingGuard() { previous_ = std::set_terminate(&ParsingGuard::on_terminate); }
    ~ParsingGuard() { std::set_terminate(previous_); }
    ParsingGuard(const ParsingGuard &) = delete;
    ParsingGuard &operator=(const ParsingGuard &) = delete;

private:
    [[noreturn]] static void on_terminate() {
        if (const std::exception_ptr current = std::current_exception()) {
            try {
                std::rethrow_exception(current);
            } catch (const std::bad_alloc &) {
                std::exit(out_of_memory(" while reading the command line"));
            } catch (...) {
            }
        }
        if (previous_ != nullptr) {
            previous_();
        }
        std::abort();
    }

    static inline std::terminate_handler previous_ = nullptr;
};

int run_tool(int argc, char **argv) {
    CLI::App app{"Assemble, run and trace programs of the Orvane register machine.", "orvane-vm"};
    app.set_version_flag("--version", "orvane-vm " ORVANE_VERSION);
    // "/name" is a path on every system, never an option (CLI11 takes it for one on Windows).
    app.allow_windows_style_options(false);
    app.require_subcommand(1);
    app.fallthrough();
    app.footer(
        "Exit status: 0 success; 1 error lines or a failed run; 2 bad input (nothing ran); "
        "3 the run reached --max-steps.");

    std::string plugin_path;
    app.add_option("--plugin", plugin_path,
                   "the orvane_vm plug-in to load (default: the one installed or built beside "
                   "this tool)")
        ->type_name("FILE.gdextension");

    std::vector<std::string> check_paths;
    CLI::App *check = app.add_subcommand(
        "check",
        "Assemble each file and print the machine's error lines, each after 'FILE:LINE: '");
    check->add_option("FILE", check_paths, "program files; '-' reads standard input")->required();

    RunOptions run_options;
    CLI::App *run = app.add_subcommand("run", "Assemble a file and run it");
    run->add_option("FILE", run_options.path, "program file; '-' reads standard input")->required();
    run->add_option("--registers", run_options.registers,
                    "preloaded register values, register 0 (the program counter) first")
        ->type_name("V0,V1,...");
    CLI::Option *size_option =
        run->add_option("--size", run_options.size,
                        "number of registers (default: enough for the values given and for every "
                        "register the program names)")
            ->type_name("N");
    run->add_flag("--trace", run_options.trace,
                  "print one row per step: call, position, source line, registers after it");
    CLI::Option *max_steps_option =
        run->add_option("--max-steps", run_options.max_steps,
                        "stop after N steps (exit status 3 when the program has not ended)")
            ->type_name("N");

    try {
        const ParsingGuard guard;
        const std::string unknown = first_unknown_word(argc, argv, {&app, check, run});
        if (!unknown.empty()) {
            return bad_input(unknown);
        }
        app.parse(argc, argv);
    } catch (const CLI::Success &e) {  // --help or --version
        errno = 0;
        const int status = app.exit(e);
        if (std::ferror(stdout) != 0 || !std::cout.good()) {
            note_stdout_failure();  // while errno still tells why
        }
        return status;
    } catch (const CLI::ParseError &e) {
        return bad_input(std::string(e.what()) + " (see orvane-vm --help)");
    }

    run_options.size_given = size_option->count() > 0;
    run_options.max_steps_given = max_steps_option->count() > 0;
    try {
        if (check->parsed()) {
            return check_command(check_paths, plugin_path, argv[0]);
        }
        return run_command(run_options, plugin_path, argv[0]);
    } catch (const BadInput &error) {
        return bad_input(error.message);
    } catch (const orvane_cli::PluginError &error) {
        return bad_input(error.what());
    } catch (const orvane_cli::OutOfMemory &error) {
        return out_of_memory(error.context.c_str());
    }
}

}  // namespace

int main(int argc, char **argv) {
    int status = kExitBadInput;
    try {
#ifdef _WIN32
        // Bytes in and out as on other systems (no CR added or taken, no end at Ctrl-Z), and the
        // arguments in UTF-8 rather than the ANSI code page.
        _setmode(_fileno(stdin), _O_BINARY);
        _setmode(_fileno(stdout), _O_BINARY);
        _setmode(_fileno(stderr), _O_BINARY);
        int count = 0;
        wchar_t **wide = CommandLineToArgvW(GetCommandLineW(), &count);
        std::vector<std::string> texts;
        std::vector<char *> pointers;
        if (wide != nullptr) {
            for (int i = 0; i < count; ++i) {
                texts.push_back(orvane_cli::from_wide(wide[i]));
            }
            LocalFree(wide);
            for (std::string &text : texts) {
                pointers.push_back(&text[0]);
            }
            pointers.push_back(nullptr);
            argc = count;
            argv = pointers.data();
        }
#endif
        status = run_tool(argc, argv);
    } catch (const std::bad_alloc &) {
        status = out_of_memory("");
    } catch (const std::exception &error) {
        status = bad_input(error.what());
    }
    return finish_output(status);
}
