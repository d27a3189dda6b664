#include "orvane_virtual_machine.hpp"

#include <algorithm>
#include <cstring>
#include <utility>

using godot::PackedInt32Array;
using godot::PackedStringArray;
using godot::String;

namespace OrvaneVM {

namespace {

// Two's-complement wrap-around, written in unsigned arithmetic so that it is defined behaviour.
constexpr int32_t to_signed(uint32_t value) {
    return value <= 0x7FFFFFFFu ? static_cast<int32_t>(value)
                                : static_cast<int32_t>(value - 0x80000000u) - 0x7FFFFFFF - 1;
}
constexpr uint32_t to_unsigned(int32_t value) {
    return static_cast<uint32_t>(value);
}
constexpr int32_t wrapping_add(int32_t a, int32_t b) {
    return to_signed(to_unsigned(a) + to_unsigned(b));
}
constexpr int32_t wrapping_sub(int32_t a, int32_t b) {
    return to_signed(to_unsigned(a) - to_unsigned(b));
}
constexpr int32_t wrapping_mul(int32_t a, int32_t b) {
    return to_signed(to_unsigned(a) * to_unsigned(b));
}
constexpr int32_t wrapping_div(int32_t a, int32_t b) {
    // The one quotient that does not fit, -2147483648 / -1, wraps to -2147483648 like the other
    // operations.
    return b == -1 ? to_signed(0u - to_unsigned(a)) : a / b;
}

// What can go wrong in one step. Texts are only built when a step fails.
enum class Fault : uint8_t { NONE, REGISTER_OUTSIDE, DIVIDE_BY_ZERO, UNKNOWN_INSTRUCTION };

struct Outcome {
    Fault fault = Fault::NONE;
    int32_t operand = 0;  // the register named in the message
};

constexpr Outcome OK{};

String number_text(int64_t value) {
    return String::num_int64(value);
}

String fault_message(Outcome outcome) {
    switch (outcome.fault) {
        case Fault::REGISTER_OUTSIDE:
            return String("Pointing outside register memory at /") + number_text(outcome.operand);
        case Fault::DIVIDE_BY_ZERO:
            return String("Dividing by zero! Check register: ") + number_text(outcome.operand);
        case Fault::UNKNOWN_INSTRUCTION:
            return String("Unknown instruction! This is not on you.");
        case Fault::NONE:
            break;
    }
    return String();
}

// Runs one step against `registers` (count >= 1). Every register operand is tested, in the order a,
// b, c, before anything is written, so a failing step changes nothing.
inline Outcome execute(const ExecutableStep &step, int32_t *registers, uint32_t count) {
    const int32_t a = step.operand_a;
    const int32_t b = step.operand_b;
    const int32_t c = step.operand_c;
    auto outside = [count](int32_t r) { return to_unsigned(r) >= count; };

    switch (step.instruction) {
        case BLANK:
            return OK;
        case SET:
            if (outside(b))
                return {Fault::REGISTER_OUTSIDE, b};
            registers[b] = a;
            return OK;
        case CLR:
            if (outside(a))
                return {Fault::REGISTER_OUTSIDE, a};
            registers[a] = 0;
            return OK;
        case MOV:
            if (outside(a))
                return {Fault::REGISTER_OUTSIDE, a};
            if (outside(b))
                return {Fault::REGISTER_OUTSIDE, b};
            registers[b] = registers[a];
            return OK;
        case SWP: {
            if (outside(a))
                return {Fault::REGISTER_OUTSIDE, a};
            if (outside(b))
                return {Fault::REGISTER_OUTSIDE, b};
            const int32_t held = registers[a];
            registers[a] = registers[b];
            registers[b] = held;
            return OK;
        }
        case ADD:
        case SUB:
        case MUL:
        case DIV: {
            if (outside(a))
                return {Fault::REGISTER_OUTSIDE, a};
            if (outside(b))
                return {Fault::REGISTER_OUTSIDE, b};
            if (outside(c))
                return {Fault::REGISTER_OUTSIDE, c};
            const int32_t left = registers[a];
            const int32_t right = registers[b];
            switch (step.instruction) {
                case ADD:
                    registers[c] = wrapping_add(left, right);
                    break;
                case SUB:
                    registers[c] = wrapping_sub(left, right);
                    break;
                case MUL:
                    registers[c] = wrapping_mul(left, right);
                    break;
                default:
                    if (right == 0)
                        return {Fault::DIVIDE_BY_ZERO, b};
                    registers[c] = wrapping_div(left, right);
                    break;
            }
            return OK;
        }
        case SKIP:
            registers[0] = wrapping_add(registers[0], 1);
            return OK;
        case JMP:
            registers[0] = wrapping_add(registers[0], a);
            return OK;
        case JMPTO:
            registers[0] = a;
            return OK;
        case EQL:
        case BIGR:
        case SMLR: {
            if (outside(a))
                return {Fault::REGISTER_OUTSIDE, a};
            if (outside(b))
                return {Fault::REGISTER_OUTSIDE, b};
            const int32_t left = registers[a];
            const int32_t right = registers[b];
            const bool holds = step.instruction == EQL    ? left == right
                               : step.instruction == BIGR ? left < right
                                                          : left > right;
            if (holds)
                registers[0] = wrapping_add(registers[0], 1);
            return OK;
        }
        case ZERO:
            if (outside(a))
                return {Fault::REGISTER_OUTSIDE, a};
            if (registers[a] == 0)
                registers[0] = wrapping_add(registers[0], 1);
            return OK;
    }
    return {Fault::UNKNOWN_INSTRUCTION, 0};
}

String step_failure(const ExecutableStep &step, Outcome outcome) {
    return String("Execution failed at line: ") + number_text(step.line_number) +
           String(" with error: ") + fault_message(outcome);
}

// ---- Line scanner of the parser ----
//
// parse_source_code reads the text's code points in place, with no String per line or token.
// Most lines are "clean": tokens of ASCII code points above 32 separated by spaces, a known
// mnemonic and fitting operands. scan_clean_line assembles such a line in one pass, upper-casing
// the mnemonic's letters on the fly (digits, signs and slashes have no case). Every other line
// takes the careful path, scan_line, which strips the line first and then splits it; a line whose
// mnemonic holds a code point beyond ASCII is upper-cased by String::to_upper first, since the
// engine's case mapping turns some such letters into ASCII ones ("\u017F" becomes "S"). Both paths
// give the tokens, operand values and error texts that the String operations give.

enum class LineKind : uint8_t { EMPTY, STEP, INVALID_INSTRUCTION, INVALID_ARGUMENTS, NOT_ASCII };

constexpr bool is_stripped(char32_t character) {
    return static_cast<uint32_t>(character) <= 32u;
}

// Mnemonic texts of up to eight characters, packed one byte per character.
constexpr uint64_t pack_mnemonic(std::string_view text) {
    uint64_t key = 0;
    for (const char character : text) {
        key = (key << 8) | static_cast<unsigned char>(character);
    }
    return key;
}

// The mnemonics in a table of 16 slots, placed by a multiplicative hash of their packed texts
// (the multiplier is one that gives the fifteen texts fifteen different slots).
constexpr uint64_t mnemonic_hash_multiplier = 0x26a213c4f35e0f63u;

constexpr std::size_t mnemonic_slot(uint64_t key) {
    return static_cast<std::size_t>((key * mnemonic_hash_multiplier) >> 60);
}

struct MnemonicSlots {
    std::array<uint64_t, 16> keys{};  // 0 in an unused slot: no token packs to 0
    std::array<Instruction, 16> instructions{};
    bool distinct = true;
};

constexpr MnemonicSlots make_mnemonic_slots() {
    MnemonicSlots slots{};
    for (const MnemonicEntry &entry : stringToInstructionMap) {
        const uint64_t key = pack_mnemonic(entry.text);
        const std::size_t slot = mnemonic_slot(key);
        slots.distinct = slots.distinct && slots.keys[slot] == 0;
        slots.keys[slot] = key;
        slots.instructions[slot] = entry.instruction;
    }
    return slots;
}

constexpr MnemonicSlots mnemonicSlots = make_mnemonic_slots();
static_assert(mnemonicSlots.distinct, "two mnemonics share a slot: choose another multiplier");

// The instruction of a packed token of one to eight upper-case letters.
inline bool find_mnemonic(uint64_t key, Instruction &instruction) {
    const std::size_t slot = mnemonic_slot(key);
    if (mnemonicSlots.keys[slot] != key) {
        return false;
    }
    instruction = mnemonicSlots.instructions[slot];
    return true;
}

// An ASCII lower-case letter becomes upper case; every other code point stays.
constexpr uint32_t ascii_upper(uint32_t character) {
    return character - uint32_t{'a'} <= uint32_t{'z' - 'a'} ? character - uint32_t{'a' - 'A'}
                                                            : character;
}

// The instruction whose mnemonic is [begin, end), matched after upper-casing ASCII letters when
// UpperCase is set. NOT_ASCII when the token holds a code point beyond ASCII (and UpperCase is
// set), STEP when found, INVALID_INSTRUCTION otherwise.
template <bool UpperCase>
LineKind match_mnemonic(const char32_t *begin, const char32_t *end, Instruction &instruction) {
    if (UpperCase) {
        for (const char32_t *p = begin; p < end; ++p) {
            if (static_cast<uint32_t>(*p) >= 0x80u) {
                return LineKind::NOT_ASCII;
            }
        }
    }
    if (end - begin > 8) {
        return LineKind::INVALID_INSTRUCTION;
    }
    uint64_t key = 0;
    for (const char32_t *p = begin; p < end; ++p) {
        const uint32_t character =
            UpperCase ? ascii_upper(static_cast<uint32_t>(*p)) : static_cast<uint32_t>(*p);
        if (character - uint32_t{'A'} > uint32_t{'Z' - 'A'}) {
            return LineKind::INVALID_INSTRUCTION;
        }
        key = (key << 8) | character;
    }
    return find_mnemonic(key, instruction) ? LineKind::STEP : LineKind::INVALID_INSTRUCTION;
}

// A valid integer (optional sign, then one or more ASCII digits) in [begin, end): its low 32 bits.
bool scan_integer(const char32_t *begin, const char32_t *end, int32_t &value) {
    bool negative = false;
    if (begin < end && (*begin == U'+' || *begin == U'-')) {
        negative = *begin == U'-';
        ++begin;
    }
    if (begin == end) {
        return false;
    }
    uint32_t magnitude = 0;
    for (; begin < end; ++begin) {
        const uint32_t digit = static_cast<uint32_t>(*begin) - uint32_t{'0'};
        if (digit > 9u) {
            return false;
        }
        magnitude = magnitude * 10u + digit;
    }
    value = to_signed(negative ? 0u - magnitude : magnitude);
    return true;
}

// Assembles one line [begin, end) (without its line feed). On return [begin, end) is the line
// stripped of surrounding code points up to 32. `step.line_number` is left alone.
template <bool UpperCase>
LineKind scan_line(const char32_t *&begin, const char32_t *&end, ExecutableStep &step) {
    while (begin < end && is_stripped(*begin)) {
        ++begin;
    }
    while (end > begin && is_stripped(end[-1])) {
        --end;
    }
    if (begin == end) {
        return LineKind::EMPTY;
    }
    const char32_t *p = begin;
    while (p < end && *p != U' ') {
        ++p;
    }
    Instruction instruction = BLANK;
    const LineKind mnemonic = match_mnemonic<UpperCase>(begin, p, instruction);
    if (mnemonic != LineKind::STEP) {
        return mnemonic;
    }
    const OperandPattern &pattern = instructionPatterns[static_cast<std::size_t>(instruction)];
    std::array<int32_t, 3> operands{0, 0, 0};
    std::size_t index = 0;
    for (;;) {
        while (p < end && *p == U' ') {
            ++p;
        }
        if (p == end) {
            break;
        }
        const char32_t *const token = p;
        while (p < end && *p != U' ') {
            ++p;
        }
        if (index >= pattern.size()) {
            return LineKind::INVALID_ARGUMENTS;
        }
        const bool parsed = pattern[index]
                                ? (*token == U'/' && scan_integer(token + 1, p, operands[index]))
                                : scan_integer(token, p, operands[index]);
        if (!parsed) {
            return LineKind::INVALID_ARGUMENTS;
        }
        ++index;
    }
    if (index != pattern.size()) {
        return LineKind::INVALID_ARGUMENTS;
    }
    step.instruction = instruction;
    step.operand_a = operands[0];
    step.operand_b = operands[1];
    step.operand_c = operands[2];
    return LineKind::STEP;
}

// An operand of a clean line at `p`: a register reference when Register, else a literal; it must
// end at a code point up to 32 or at `end`. Moves `p` past it.
template <bool Register>
bool scan_clean_operand(const char32_t *&p, const char32_t *end, int32_t &value) {
    const char32_t *q = p;
    if (Register) {
        if (*q != U'/') {
            return false;
        }
        ++q;
    }
    bool negative = false;
    if (q < end && (*q == U'+' || *q == U'-')) {
        negative = *q == U'-';
        ++q;
    }
    const char32_t *const digits = q;
    uint32_t magnitude = 0;
    for (; q < end; ++q) {
        const uint32_t digit = static_cast<uint32_t>(*q) - uint32_t{'0'};
        if (digit > 9u) {
            break;
        }
        magnitude = magnitude * 10u + digit;
    }
    if (q == digits || (q < end && !is_stripped(*q))) {
        return false;
    }
    value = to_signed(negative ? 0u - magnitude : magnitude);
    p = q;
    return true;
}

// One pass over a clean line starting at `cursor`: true when it is empty or assembles, with the
// step filled in and `cursor` on the line's line feed (or at `end`). False, with nothing changed,
// for any other line, which then takes scan_line. A clean line is one whose tokens hold only ASCII
// code points above 32, separated by spaces; code points up to 32 may lead and trail.
bool scan_clean_line(const char32_t *&cursor, const char32_t *end, ExecutableStep &step) {
    const char32_t *p = cursor;
    while (p < end && is_stripped(*p) && *p != U'\n') {
        ++p;
    }
    if (p == end || *p == U'\n') {
        step.instruction = BLANK;
        cursor = p;
        return true;
    }
    uint64_t key = 0;
    for (unsigned length = 0; p < end && !is_stripped(*p); ++p) {
        const uint32_t character = ascii_upper(static_cast<uint32_t>(*p));
        if (character - uint32_t{'A'} > uint32_t{'Z' - 'A'} || ++length > 5) {
            return false;
        }
        key = (key << 8) | character;
    }
    Instruction instruction = BLANK;
    if (!find_mnemonic(key, instruction)) {
        return false;
    }
    const OperandPattern &pattern = instructionPatterns[static_cast<std::size_t>(instruction)];
    std::array<int32_t, 3> operands{0, 0, 0};
    for (std::size_t index = 0; index < pattern.size(); ++index) {
        // Operands are separated by spaces only; a tab or another control character there
        // belongs to a token, which scan_line sorts out.
        if (p == end || *p != U' ') {
            return false;
        }
        while (p < end && *p == U' ') {
            ++p;
        }
        if (p == end || is_stripped(*p)) {
            return false;
        }
        const bool parsed = pattern[index] ? scan_clean_operand<true>(p, end, operands[index])
                                           : scan_clean_operand<false>(p, end, operands[index]);
        if (!parsed) {
            return false;
        }
    }
    // Only code points up to 32 may follow, up to the line feed.
    while (p < end && is_stripped(*p) && *p != U'\n') {
        ++p;
    }
    if (p < end && *p != U'\n') {
        return false;
    }
    step.instruction = instruction;
    step.operand_a = operands[0];
    step.operand_b = operands[1];
    step.operand_c = operands[2];
    cursor = p;
    return true;
}

// Appends the error line of a rejected line: its fixed text, the line number and the line as
// quoted, [begin, end), already stripped. With UpperCase the quoted code points are ASCII and are
// upper-cased here; otherwise they are already in upper case. Built in one String.
template <bool UpperCase>
void append_error_line(PackedStringArray &errors, LineKind kind, int64_t number,
                       const char32_t *begin, const char32_t *end) {
    const std::string_view head = kind == LineKind::INVALID_INSTRUCTION
                                      ? std::string_view("Error: Invalid instruction at line ")
                                      : std::string_view("Error: Invalid arguments at line ");
    const std::string_view middle(": {");
    std::array<char, 24> digits{};
    std::size_t digit_count = 0;
    for (uint64_t rest = static_cast<uint64_t>(number); digit_count == 0 || rest != 0; rest /= 10) {
        digits[digit_count++] = static_cast<char>('0' + rest % 10);
    }
    const std::size_t quoted = static_cast<std::size_t>(end - begin);
    const std::size_t length = head.size() + digit_count + middle.size() + quoted + 1;

    String line;
    if (line.resize(static_cast<int64_t>(length) + 1) != godot::OK) {
        // Short of memory: build the same text by concatenation instead.
        line = String(head.data()) + number_text(number) + String(": {");
        for (const char32_t *p = begin; p < end; ++p) {
            line += UpperCase ? static_cast<char32_t>(ascii_upper(static_cast<uint32_t>(*p))) : *p;
        }
        line += U'}';
        errors.append(line);
        return;
    }
    char32_t *out = line.ptrw();
    for (const char character : head) {
        *out++ = static_cast<char32_t>(character);
    }
    while (digit_count > 0) {
        *out++ = static_cast<char32_t>(digits[--digit_count]);
    }
    for (const char character : middle) {
        *out++ = static_cast<char32_t>(character);
    }
    for (const char32_t *p = begin; p < end; ++p) {
        *out++ = UpperCase ? static_cast<char32_t>(ascii_upper(static_cast<uint32_t>(*p))) : *p;
    }
    *out++ = U'}';
    *out = U'\0';
    errors.append(line);
}

// ---- Fast run loop ----
//
// run_all's loop keeps the counter in a local and stores it into register 0 before every step that
// reads registers (so a read of register 0 sees the running step's position), takes it back after a
// step that wrote register 0, and stores it when the run stops or a step fails. It builds no String
// and allocates nothing per step; a failure text is built once, after the loop. Each instruction
// has its own handler; under GCC and Clang every handler ends in its own indirect jump to the next
// one (threaded dispatch), elsewhere a switch in a loop does the same work.

#if defined(__GNUC__) && !defined(ORVANE_VM_PORTABLE_DISPATCH)
#define ORVANE_VM_THREADED_DISPATCH 1
#define ORVANE_VM_UNLIKELY(condition) __builtin_expect(!!(condition), 0)
#else
#define ORVANE_VM_THREADED_DISPATCH 0
#define ORVANE_VM_UNLIKELY(condition) (condition)
#endif

// GCC merges the identical dispatch tails of the handlers back into one shared jump unless told not
// to, which would undo the threading.
#if ORVANE_VM_THREADED_DISPATCH && !defined(__clang__)
#define ORVANE_VM_KEEP_DISPATCH_APART __attribute__((optimize("no-crossjumping")))
#else
#define ORVANE_VM_KEEP_DISPATCH_APART
#endif

// Where a fast run stopped: `outcome.fault` is NONE when the counter left the program or the step
// limit was reached; otherwise `step` is the step that failed.
struct RunStop {
    Outcome outcome;
    const ExecutableStep *step = nullptr;
};

#if ORVANE_VM_THREADED_DISPATCH
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpedantic"
#if defined(__clang__)
#pragma clang diagnostic ignored "-Wgnu-label-as-value"
#endif
#endif

// Runs steps from the counter in file[0] until the counter leaves the program, a step fails or,
// when Limited, `budget` steps have been started. `budget` is decreased by the steps started.
// `count` is the number of registers (at least 1).
template <bool Limited>
ORVANE_VM_KEEP_DISPATCH_APART RunStop run_fast(const ExecutableStep *const steps,
                                               const uint32_t step_count, int32_t *const file,
                                               const uint32_t count, uint64_t &budget) {
    uint32_t pc = to_unsigned(file[0]);
    const ExecutableStep *step = steps;
    Outcome failure;

#define ORVANE_VM_SYNC() (file[0] = to_signed(pc))
#define ORVANE_VM_CHECK(r)                                 \
    do {                                                   \
        if (ORVANE_VM_UNLIKELY(to_unsigned(r) >= count)) { \
            failure = {Fault::REGISTER_OUTSIDE, r};        \
            goto failed;                                   \
        }                                                  \
    } while (false)
#define ORVANE_VM_LIMIT()        \
    do {                         \
        if constexpr (Limited) { \
            if (budget == 0)     \
                goto finished;   \
            --budget;            \
        }                        \
    } while (false)

#if ORVANE_VM_THREADED_DISPATCH
    static const void *const handlers[INSTRUCTION_COUNT] = {
        &&op_blank, &&op_set,  &&op_clr, &&op_mov,   &&op_swp, &&op_add,  &&op_sub,  &&op_mul,
        &&op_div,   &&op_skip, &&op_jmp, &&op_jmpto, &&op_eql, &&op_bigr, &&op_smlr, &&op_zero,
    };
#define ORVANE_VM_CASE(label, code) \
    label:
// Codes outside 0 to 15 cannot come from the parser; they still get their message.
#define ORVANE_VM_DISPATCH()                                                        \
    do {                                                                            \
        const uint32_t code = to_unsigned(step->instruction);                       \
        if (ORVANE_VM_UNLIKELY(code >= static_cast<uint32_t>(INSTRUCTION_COUNT))) { \
            goto op_unknown;                                                        \
        }                                                                           \
        goto *handlers[code];                                                       \
    } while (false)
// Dispatch to the step at the counter.
#define ORVANE_VM_NEXT()                          \
    do {                                          \
        if (ORVANE_VM_UNLIKELY(pc >= step_count)) \
            goto finished;                        \
        ORVANE_VM_LIMIT();                        \
        step = steps + pc;                        \
        ORVANE_VM_DISPATCH();                     \
    } while (false)
// Move on by n (1 or 2) steps. The running step lies inside the program, whose size is below 2^31,
// so the counter cannot wrap here and the step pointer moves with it.
#define ORVANE_VM_ADVANCE(n)                      \
    do {                                          \
        pc += n;                                  \
        if (ORVANE_VM_UNLIKELY(pc >= step_count)) \
            goto finished;                        \
        ORVANE_VM_LIMIT();                        \
        step += n;                                \
        ORVANE_VM_DISPATCH();                     \
    } while (false)

    ORVANE_VM_NEXT();
    {
#else
#define ORVANE_VM_CASE(label, code) case code:
#define ORVANE_VM_NEXT() continue
#define ORVANE_VM_ADVANCE(n) \
    {                        \
        pc += n;             \
        continue;            \
    }

    for (;;) {
        if (ORVANE_VM_UNLIKELY(pc >= step_count))
            goto finished;
        ORVANE_VM_LIMIT();
        step = steps + pc;
        switch (step->instruction) {
#endif
        ORVANE_VM_CASE(op_blank, BLANK) {
            ORVANE_VM_ADVANCE(1);
        }
        ORVANE_VM_CASE(op_set, SET) {
            const int32_t b = step->operand_b;
            if (b == 0) {
                pc = to_unsigned(step->operand_a) + 1u;
                ORVANE_VM_NEXT();
            }
            ORVANE_VM_CHECK(b);
            file[b] = step->operand_a;
            ORVANE_VM_ADVANCE(1);
        }
        ORVANE_VM_CASE(op_clr, CLR) {
            const int32_t a = step->operand_a;
            if (a == 0) {
                pc = 1;
                ORVANE_VM_NEXT();
            }
            ORVANE_VM_CHECK(a);
            file[a] = 0;
            ORVANE_VM_ADVANCE(1);
        }
        ORVANE_VM_CASE(op_mov, MOV) {
            const int32_t a = step->operand_a;
            const int32_t b = step->operand_b;
            ORVANE_VM_CHECK(a);
            ORVANE_VM_CHECK(b);
            ORVANE_VM_SYNC();
            const int32_t value = file[a];
            file[b] = value;
            if (ORVANE_VM_UNLIKELY(b == 0)) {
                pc = to_unsigned(value) + 1u;
                ORVANE_VM_NEXT();
            }
            ORVANE_VM_ADVANCE(1);
        }
        ORVANE_VM_CASE(op_swp, SWP) {
            const int32_t a = step->operand_a;
            const int32_t b = step->operand_b;
            ORVANE_VM_CHECK(a);
            ORVANE_VM_CHECK(b);
            ORVANE_VM_SYNC();
            const int32_t held = file[a];
            file[a] = file[b];
            file[b] = held;
            pc = to_unsigned(file[0]) + 1u;
            ORVANE_VM_NEXT();
        }
#define ORVANE_VM_ARITHMETIC(label, code, expression) \
    ORVANE_VM_CASE(label, code) {                     \
        const int32_t a = step->operand_a;            \
        const int32_t b = step->operand_b;            \
        const int32_t c = step->operand_c;            \
        ORVANE_VM_CHECK(a);                           \
        ORVANE_VM_CHECK(b);                           \
        ORVANE_VM_CHECK(c);                           \
        ORVANE_VM_SYNC();                             \
        const int32_t left = file[a];                 \
        const int32_t right = file[b];                \
        const int32_t value = expression;             \
        file[c] = value;                              \
        if (ORVANE_VM_UNLIKELY(c == 0)) {             \
            pc = to_unsigned(value) + 1u;             \
            ORVANE_VM_NEXT();                         \
        }                                             \
        ORVANE_VM_ADVANCE(1);                         \
    }
        ORVANE_VM_ARITHMETIC(op_add, ADD, wrapping_add(left, right))
        ORVANE_VM_ARITHMETIC(op_sub, SUB, wrapping_sub(left, right))
        ORVANE_VM_ARITHMETIC(op_mul, MUL, wrapping_mul(left, right))
#undef ORVANE_VM_ARITHMETIC
        ORVANE_VM_CASE(op_div, DIV) {
            const int32_t a = step->operand_a;
            const int32_t b = step->operand_b;
            const int32_t c = step->operand_c;
            ORVANE_VM_CHECK(a);
            ORVANE_VM_CHECK(b);
            ORVANE_VM_CHECK(c);
            ORVANE_VM_SYNC();
            const int32_t left = file[a];
            const int32_t right = file[b];
            if (ORVANE_VM_UNLIKELY(right == 0)) {
                failure = {Fault::DIVIDE_BY_ZERO, b};
                goto failed;
            }
            const int32_t value = wrapping_div(left, right);
            file[c] = value;
            if (ORVANE_VM_UNLIKELY(c == 0)) {
                pc = to_unsigned(value) + 1u;
                ORVANE_VM_NEXT();
            }
            ORVANE_VM_ADVANCE(1);
        }
        ORVANE_VM_CASE(op_skip, SKIP) {
            ORVANE_VM_ADVANCE(2);
        }
        ORVANE_VM_CASE(op_jmp, JMP) {
            pc += to_unsigned(step->operand_a) + 1u;
            ORVANE_VM_NEXT();
        }
        ORVANE_VM_CASE(op_jmpto, JMPTO) {
            pc = to_unsigned(step->operand_a) + 1u;
            ORVANE_VM_NEXT();
        }
#define ORVANE_VM_TEST(label, code, condition) \
    ORVANE_VM_CASE(label, code) {              \
        const int32_t a = step->operand_a;     \
        const int32_t b = step->operand_b;     \
        ORVANE_VM_CHECK(a);                    \
        ORVANE_VM_CHECK(b);                    \
        ORVANE_VM_SYNC();                      \
        const int32_t left = file[a];          \
        const int32_t right = file[b];         \
        if (!(condition)) {                    \
            ORVANE_VM_ADVANCE(1);              \
        }                                      \
        ORVANE_VM_ADVANCE(2);                  \
    }
        ORVANE_VM_TEST(op_eql, EQL, left == right)
        ORVANE_VM_TEST(op_bigr, BIGR, left < right)
        ORVANE_VM_TEST(op_smlr, SMLR, left > right)
#undef ORVANE_VM_TEST
        ORVANE_VM_CASE(op_zero, ZERO) {
            const int32_t a = step->operand_a;
            ORVANE_VM_CHECK(a);
            ORVANE_VM_SYNC();
            if (file[a] != 0) {
                ORVANE_VM_ADVANCE(1);
            }
            ORVANE_VM_ADVANCE(2);
        }
#if ORVANE_VM_THREADED_DISPATCH
    op_unknown :
#else
            default:
#endif
    {
        failure = {Fault::UNKNOWN_INSTRUCTION, 0};
        goto failed;
    }
#if !ORVANE_VM_THREADED_DISPATCH
    }
#endif
}

#undef ORVANE_VM_ADVANCE
#undef ORVANE_VM_NEXT
#undef ORVANE_VM_CASE
#if ORVANE_VM_THREADED_DISPATCH
#undef ORVANE_VM_DISPATCH
#endif
#undef ORVANE_VM_LIMIT
#undef ORVANE_VM_CHECK
#undef ORVANE_VM_SYNC

finished : file[0] = to_signed(pc);
return RunStop{};
failed : file[0] = to_signed(pc);
return RunStop{failure, step};
}

#if ORVANE_VM_THREADED_DISPATCH
#pragma GCC diagnostic pop
#endif

}  // namespace

// ---- Parser ----

PackedStringArray OrvaneVirtualMachine::parse_source_code(String source_code) {
    PackedStringArray errors;
    const char32_t *const text = source_code.ptr();
    const char32_t *const text_end = text + source_code.length();

    // Every line gives at most one step: n line feeds, n + 1 lines. Counted in blocks that the
    // compiler can turn into vector compares.
    std::size_t line_count = 1;
    const char32_t *p = text;
    for (; text_end - p >= 16; p += 16) {
        unsigned block = 0;
        for (int i = 0; i < 16; ++i) {
            block += p[i] == U'\n' ? 1u : 0u;
        }
        line_count += block;
    }
    for (; p < text_end; ++p) {
        line_count += *p == U'\n' ? 1u : 0u;
    }
    if (!program.clear_with_room(line_count)) {
        // Too little memory for the steps: the program is left empty and the caller is told why.
        errors.append(String("Error: Not enough memory for a program of ") +
                      number_text(static_cast<int64_t>(line_count)) + String(" lines"));
        return errors;
    }

    const char32_t *line = text;
    for (int64_t number = 1;; ++number) {
        ExecutableStep step;
        step.line_number = static_cast<int32_t>(number);
        const char32_t *line_end = line;
        if (scan_clean_line(line_end, text_end, step)) {
            program.push_back(step);
        } else {
            line_end = line;
            while (line_end < text_end && *line_end != U'\n') {
                ++line_end;
            }
            const char32_t *begin = line;
            const char32_t *end = line_end;
            String upper_line;
            LineKind kind = scan_line<true>(begin, end, step);
            if (kind == LineKind::NOT_ASCII) {
                // The mnemonic holds a code point beyond ASCII: go by the engine's upper case.
                upper_line = source_code.substr(line - text, line_end - line).to_upper();
                begin = upper_line.ptr();
                end = begin + upper_line.length();
                kind = scan_line<false>(begin, end, step);
            }
            if (kind == LineKind::EMPTY || kind == LineKind::STEP) {
                program.push_back(step);
            } else {
                // The line as quoted: upper-cased, without its surrounding whitespace.
                bool ascii = true;
                for (const char32_t *q = begin; q < end; ++q) {
                    ascii = ascii && static_cast<uint32_t>(*q) < 0x80u;
                }
                if (!upper_line.is_empty() || ascii) {
                    if (upper_line.is_empty()) {
                        append_error_line<true>(errors, kind, number, begin, end);
                    } else {
                        append_error_line<false>(errors, kind, number, begin, end);
                    }
                } else {
                    const String quoted = source_code.substr(begin - text, end - begin).to_upper();
                    append_error_line<false>(errors, kind, number, quoted.ptr(),
                                             quoted.ptr() + quoted.length());
                }
            }
        }

        if (line_end == text_end) {
            break;
        }
        line = line_end + 1;
    }
    return errors;
}

bool OrvaneVirtualMachine::string_to_instruction(String token, Instruction &instruction) {
    const godot::CharString bytes = token.utf8();
    const std::string_view text(bytes.get_data(), static_cast<std::size_t>(bytes.length()));
    for (const MnemonicEntry &entry : stringToInstructionMap) {
        if (entry.text == text) {
            instruction = entry.instruction;
            return true;
        }
    }
    return false;
}

bool OrvaneVirtualMachine::instruction_to_executable_step(Instruction instruction,
                                                          PackedStringArray tokens,
                                                          ExecutableStep &step) {
    step.instruction = instruction;
    if (to_unsigned(instruction) >= static_cast<uint32_t>(INSTRUCTION_COUNT)) {
        return false;
    }
    const OperandPattern &pattern = instructionPatterns[static_cast<std::size_t>(instruction)];
    if (tokens.size() != static_cast<int64_t>(pattern.size()) + 1) {
        return false;
    }
    std::array<int32_t, 3> operands{0, 0, 0};
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const String &token = std::as_const(tokens)[static_cast<int64_t>(i) + 1];
        const bool parsed = pattern[i] ? validate_and_parse_pointer(token, operands[i])
                                       : validate_and_parse_literal(token, operands[i]);
        if (!parsed) {
            return false;
        }
    }
    step.operand_a = operands[0];
    step.operand_b = operands[1];
    step.operand_c = operands[2];
    return true;
}

bool OrvaneVirtualMachine::validate_and_parse_pointer(const String &token, int32_t &value) {
    if (!token.begins_with("/")) {
        return false;
    }
    return validate_and_parse_literal(token.trim_prefix("/"), value);
}

bool OrvaneVirtualMachine::validate_and_parse_literal(const String &token, int32_t &value) {
    // A valid integer's value is read as the line scanner reads it: the low 32 bits, any length.
    return token.is_valid_int() && scan_integer(token.ptr(), token.ptr() + token.length(), value);
}

// ---- Register file ----

String OrvaneVirtualMachine::set_registers(int32_t size, PackedInt32Array preloaded_values) {
    if (size <= 0) {
        return String("Size must be one or higher");
    }
    const std::size_t count = static_cast<std::size_t>(size);
    // Entries beyond `size` are dropped; registers the list does not reach stay 0.
    const std::size_t preloaded =
        std::min(count, static_cast<std::size_t>(std::max<int64_t>(preloaded_values.size(), 0)));
    if (registers.size() == count) {
        // A file of the same size is refilled where it is: nothing to obtain, nothing can fail.
        std::fill(registers.begin() + preloaded, registers.end(), 0);
    } else if (!registers.assign_zeroed(count)) {
        return String("Not enough memory for ") + number_text(size) + String(" registers");
    }
    if (preloaded > 0) {
        std::memcpy(registers.data(), preloaded_values.ptr(), preloaded * sizeof(int32_t));
    }
    return String();
}

PackedInt32Array OrvaneVirtualMachine::get_registers() {
    PackedInt32Array copy;
    const int64_t count = static_cast<int64_t>(registers.size());
    // A copy that cannot be had comes back empty rather than written through a null pointer.
    if (count > 0 && copy.resize(count) == godot::OK && copy.size() == count) {
        std::memcpy(copy.ptrw(), registers.data(), registers.size() * sizeof(int32_t));
    }
    return copy;
}

int32_t OrvaneVirtualMachine::get_program_counter() {
    return registers.empty() ? 0 : registers[0];
}

int32_t OrvaneVirtualMachine::get_program_size() {
    return static_cast<int32_t>(program.size());
}

// ---- Executor ----

String OrvaneVirtualMachine::run_executable_step(ExecutableStep step) {
    if (to_unsigned(step.instruction) >= static_cast<uint32_t>(INSTRUCTION_COUNT)) {
        return fault_message({Fault::UNKNOWN_INSTRUCTION, 0});
    }
    // run_step never gets here without registers; a direct call must not touch register 0 either.
    if (registers.empty()) {
        return String("Registers are not set.");
    }
    return fault_message(execute(step, registers.data(), static_cast<uint32_t>(registers.size())));
}

String OrvaneVirtualMachine::run_step() {
    if (program.empty()) {
        return String("No program is compiled to run.");
    }
    if (registers.empty()) {
        return String("Registers are not set.");
    }
    const int32_t counter = registers[0];
    if (counter < 0 || static_cast<std::size_t>(counter) >= program.size()) {
        return String("Program counter pointing outside program scope: ") + number_text(counter);
    }
    // execute never writes the program, so the step is read where it lies.
    const ExecutableStep &step = program[static_cast<std::size_t>(counter)];
    const Outcome outcome =
        execute(step, registers.data(), static_cast<uint32_t>(registers.size()));
    if (outcome.fault != Fault::NONE) {
        return step_failure(step, outcome);
    }
    registers[0] = wrapping_add(registers[0], 1);
    return String();
}

String OrvaneVirtualMachine::run_all() {
    uint64_t unlimited = 0;
    return run_fast_loop<false>(unlimited);
}

String OrvaneVirtualMachine::run_all_limited(uint64_t step_limit, uint64_t &steps_started) {
    uint64_t budget = step_limit;
    const String result = run_fast_loop<true>(budget);
    steps_started = step_limit - budget;
    return result;
}

template <bool Limited>
String OrvaneVirtualMachine::run_fast_loop(uint64_t &budget) {
    if (registers.empty()) {
        return String("Registers are not set.");
    }
    const uint32_t step_count =
        static_cast<uint32_t>(std::min<std::size_t>(program.size(), 0x7FFFFFFFu));
    // A counter that is negative or at or past the end is the normal end of a run.
    const RunStop stop = run_fast<Limited>(program.data(), step_count, registers.data(),
                                           static_cast<uint32_t>(registers.size()), budget);
    if (stop.outcome.fault != Fault::NONE) {
        return step_failure(*stop.step, stop.outcome);
    }
    return String();
}

// ---- Script interface ----

void OrvaneVirtualMachine::_bind_methods() {
    using godot::ClassDB;
    using godot::D_METHOD;
    ClassDB::bind_method(D_METHOD("parse_source_code", "source_code"),
                         &OrvaneVirtualMachine::parse_source_code);
    ClassDB::bind_method(D_METHOD("set_registers", "size", "preloaded_values"),
                         &OrvaneVirtualMachine::set_registers);
    ClassDB::bind_method(D_METHOD("get_registers"), &OrvaneVirtualMachine::get_registers);
    ClassDB::bind_method(D_METHOD("get_program_counter"),
                         &OrvaneVirtualMachine::get_program_counter);
    ClassDB::bind_method(D_METHOD("get_program_size"), &OrvaneVirtualMachine::get_program_size);
    ClassDB::bind_method(D_METHOD("run_step"), &OrvaneVirtualMachine::run_step);
    ClassDB::bind_method(D_METHOD("run_all"), &OrvaneVirtualMachine::run_all);
}

}  // namespace OrvaneVM
