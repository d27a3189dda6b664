#include "run_loop.hpp"

#include "wrapping.hpp"

namespace OrvaneVM::core {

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

#if ORVANE_VM_THREADED_DISPATCH
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpedantic"
#if defined(__clang__)
#pragma clang diagnostic ignored "-Wgnu-label-as-value"
#endif
#endif

template <Budget Kind>
ORVANE_VM_KEEP_DISPATCH_APART RunStop run_fast(const ExecutableStep *const steps,
                                               const uint32_t step_count, int32_t *const file,
                                               const uint32_t count, uint64_t &budget) {
    uint32_t pc = to_unsigned(file[0]);
    const ExecutableStep *step = steps;
    Outcome failure;
    // The budget lives in a signed local on a register. No run gets through 2^63 steps, so a larger
    // budget is held as 2^63 - 1 and the rest is added back when the run stops.
    constexpr uint64_t most = static_cast<uint64_t>(INT64_MAX);
    const uint64_t beyond = budget > most ? budget - most : 0;
    int64_t steps_left = static_cast<int64_t>(budget - beyond);
#if ORVANE_VM_THREADED_DISPATCH
    const int64_t longest_chain = static_cast<int64_t>(step_count);
#endif
    bool handed_over = false;

#define ORVANE_VM_SYNC() (file[0] = to_signed(pc))
#define ORVANE_VM_CHECK(r)                                 \
    do {                                                   \
        if (ORVANE_VM_UNLIKELY(to_unsigned(r) >= count)) { \
            failure = {Fault::REGISTER_OUTSIDE, r};        \
            goto failed;                                   \
        }                                                  \
    } while (false)
// Counting the steps of a limited run. EXACT takes a step from the budget before every step and
// stops when there is none left. COARSE uses that a run moves only forwards between two jumps
// (steps dispatched by ORVANE_VM_NEXT): such a stretch holds at most step_count steps, so a budget
// of at least that many at a jump lasts until the next jump. It checks the budget only there and
// hands the run over to EXACT once it is lower; the other steps only count down.
#define ORVANE_VM_COUNT_EXACT()                     \
    do {                                            \
        if (ORVANE_VM_UNLIKELY(--steps_left < 0)) { \
            steps_left = 0;                         \
            goto finished;                          \
        }                                           \
    } while (false)
#define ORVANE_VM_COUNT_AT_JUMP()                                 \
    do {                                                          \
        if constexpr (Kind == Budget::EXACT) {                    \
            ORVANE_VM_COUNT_EXACT();                              \
        } else if constexpr (Kind == Budget::COARSE) {            \
            if (ORVANE_VM_UNLIKELY(steps_left < longest_chain)) { \
                handed_over = true;                               \
                goto finished;                                    \
            }                                                     \
            --steps_left;                                         \
        }                                                         \
    } while (false)
#define ORVANE_VM_COUNT_FORWARD()                      \
    do {                                               \
        if constexpr (Kind == Budget::EXACT) {         \
            ORVANE_VM_COUNT_EXACT();                   \
        } else if constexpr (Kind == Budget::COARSE) { \
            --steps_left;                              \
        }                                              \
    } while (false)

#if ORVANE_VM_THREADED_DISPATCH
    // One handler per row of the instruction table, in code order.
#define ORVANE_VM_HANDLER(name, spelling, first, second, third) &&op_##name,
    static const void *const handlers[INSTRUCTION_COUNT] = {
        ORVANE_VM_INSTRUCTION_TABLE(ORVANE_VM_HANDLER)};
#undef ORVANE_VM_HANDLER
#define ORVANE_VM_CASE(code) op_##code:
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
        ORVANE_VM_COUNT_AT_JUMP();                \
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
        ORVANE_VM_COUNT_FORWARD();                \
        step += n;                                \
        ORVANE_VM_DISPATCH();                     \
    } while (false)

    ORVANE_VM_NEXT();
    {
#else
#define ORVANE_VM_CASE(code) case code:
#define ORVANE_VM_NEXT() continue
#define ORVANE_VM_ADVANCE(n) \
    {                        \
        pc += n;             \
        continue;            \
    }

    // The loop head does not know how the step was reached: every limited run counts exactly.
    for (;;) {
        if (ORVANE_VM_UNLIKELY(pc >= step_count))
            goto finished;
        if constexpr (Kind != Budget::NONE) {
            ORVANE_VM_COUNT_EXACT();
        }
        step = steps + pc;
        switch (step->instruction) {
#endif
        ORVANE_VM_CASE(BLANK) {
            ORVANE_VM_ADVANCE(1);
        }
        ORVANE_VM_CASE(SET) {
            const int32_t b = step->operand_b;
            if (b == 0) {
                pc = to_unsigned(step->operand_a) + 1u;
                ORVANE_VM_NEXT();
            }
            ORVANE_VM_CHECK(b);
            file[b] = step->operand_a;
            ORVANE_VM_ADVANCE(1);
        }
        ORVANE_VM_CASE(CLR) {
            const int32_t a = step->operand_a;
            if (a == 0) {
                pc = 1;
                ORVANE_VM_NEXT();
            }
            ORVANE_VM_CHECK(a);
            file[a] = 0;
            ORVANE_VM_ADVANCE(1);
        }
        ORVANE_VM_CASE(MOV) {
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
        ORVANE_VM_CASE(SWP) {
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
#define ORVANE_VM_ARITHMETIC(code, expression) \
    ORVANE_VM_CASE(code) {                     \
        const int32_t a = step->operand_a;     \
        const int32_t b = step->operand_b;     \
        const int32_t c = step->operand_c;     \
        ORVANE_VM_CHECK(a);                    \
        ORVANE_VM_CHECK(b);                    \
        ORVANE_VM_CHECK(c);                    \
        ORVANE_VM_SYNC();                      \
        const int32_t left = file[a];          \
        const int32_t right = file[b];         \
        const int32_t value = expression;      \
        file[c] = value;                       \
        if (ORVANE_VM_UNLIKELY(c == 0)) {      \
            pc = to_unsigned(value) + 1u;      \
            ORVANE_VM_NEXT();                  \
        }                                      \
        ORVANE_VM_ADVANCE(1);                  \
    }
        ORVANE_VM_ARITHMETIC(ADD, wrapping_add(left, right))
        ORVANE_VM_ARITHMETIC(SUB, wrapping_sub(left, right))
        ORVANE_VM_ARITHMETIC(MUL, wrapping_mul(left, right))
#undef ORVANE_VM_ARITHMETIC
        ORVANE_VM_CASE(DIV) {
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
        ORVANE_VM_CASE(SKIP) {
            ORVANE_VM_ADVANCE(2);
        }
        ORVANE_VM_CASE(JMP) {
            pc += to_unsigned(step->operand_a) + 1u;
            ORVANE_VM_NEXT();
        }
        ORVANE_VM_CASE(JMPTO) {
            pc = to_unsigned(step->operand_a) + 1u;
            ORVANE_VM_NEXT();
        }
#define ORVANE_VM_TEST(code, condition)    \
    ORVANE_VM_CASE(code) {                 \
        const int32_t a = step->operand_a; \
        const int32_t b = step->operand_b; \
        ORVANE_VM_CHECK(a);                \
        ORVANE_VM_CHECK(b);                \
        ORVANE_VM_SYNC();                  \
        const int32_t left = file[a];      \
        const int32_t right = file[b];     \
        if (!(condition)) {                \
            ORVANE_VM_ADVANCE(1);          \
        }                                  \
        ORVANE_VM_ADVANCE(2);              \
    }
        ORVANE_VM_TEST(EQL, left == right)
        ORVANE_VM_TEST(BIGR, left < right)
        ORVANE_VM_TEST(SMLR, left > right)
#undef ORVANE_VM_TEST
        ORVANE_VM_CASE(ZERO) {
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
#undef ORVANE_VM_COUNT_FORWARD
#undef ORVANE_VM_COUNT_AT_JUMP
#undef ORVANE_VM_COUNT_EXACT
#undef ORVANE_VM_CHECK
#undef ORVANE_VM_SYNC

finished : file[0] = to_signed(pc);
budget = static_cast<uint64_t>(steps_left) + beyond;
return RunStop{Outcome{}, nullptr, handed_over};
failed : file[0] = to_signed(pc);
budget = static_cast<uint64_t>(steps_left) + beyond;
return RunStop{failure, step};
}  // run_fast

#if ORVANE_VM_THREADED_DISPATCH
#pragma GCC diagnostic pop
#endif

template RunStop run_fast<Budget::NONE>(const ExecutableStep *, uint32_t, int32_t *, uint32_t,
                                        uint64_t &);
template RunStop run_fast<Budget::COARSE>(const ExecutableStep *, uint32_t, int32_t *, uint32_t,
                                          uint64_t &);
template RunStop run_fast<Budget::EXACT>(const ExecutableStep *, uint32_t, int32_t *, uint32_t,
                                         uint64_t &);

}  // namespace OrvaneVM::core
