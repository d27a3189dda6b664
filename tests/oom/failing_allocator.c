// A failing allocator for LD_PRELOAD: counts every allocation a process makes once its main
// function has started and fails the chosen ones, so that a test can run a command once per
// allocation point.
//
// Environment:
//   ORVANE_FAIL_ALLOCATION=N   fail the N-th allocation after main starts (1 is the first);
//                              0 or unset fails none and only counts
//   ORVANE_FAIL_FOLLOWING=1    fail every allocation from the N-th on, not only the N-th
//   ORVANE_ALLOCATION_REPORT=F at exit, write "<allocations counted> <allocations failed>
//                              <of those, failed inside dlopen>\n" to F; also written at once
//                              when the first allocation fails and when the first one inside
//                              dlopen fails, so that a process killed by a signal leaves one too
//
// dlopen is wrapped to tell allocations inside it (the loaded library's static initialisers, the
// dynamic loader's own) from the others: a library whose static initialisers throw std::bad_alloc
// inside dlopen ends in std::terminate, and no caller can catch that.
//
// Allocations are malloc, calloc, realloc to a non-zero size, reallocarray, posix_memalign,
// aligned_alloc, memalign, valloc and pvalloc; operator new and the C library's own allocations
// come through them. The count covers every thread. The memory itself comes from the C library's
// allocator.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdatomic.h>
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

extern void *__libc_malloc(size_t size);
extern void *__libc_calloc(size_t count, size_t size);
extern void *__libc_realloc(void *memory, size_t size);
extern void *__libc_memalign(size_t alignment, size_t size);
extern void __libc_free(void *memory);

#define EXPORT __attribute__((visibility("default")))

static atomic_int counting;                      // set once main has started
static atomic_uint_fast64_t allocations;         // counted since then
static atomic_uint_fast64_t failures;            // of those, failed
static atomic_uint_fast64_t failures_in_dlopen;  // of those, inside dlopen
static atomic_int dlopen_depth;                  // dlopen calls under way
static uint64_t fail_at;                         // 0: none
static int fail_following;
static char report_path[4096];

static void write_report(void);

static uint64_t parse_count(const char *text) {
    uint64_t value = 0;
    for (; text != NULL && *text >= '0' && *text <= '9'; ++text) {
        value = value * 10u + (uint64_t)(*text - '0');
    }
    return value;
}

// True when this allocation is to fail.
static int should_fail(void) {
    if (!atomic_load_explicit(&counting, memory_order_relaxed)) {
        return 0;
    }
    const uint64_t number = atomic_fetch_add(&allocations, 1) + 1;
    const int fail = fail_at != 0 && (number == fail_at || (fail_following && number > fail_at));
    if (fail) {
        const int first = atomic_fetch_add(&failures, 1) == 0;
        const int first_in_dlopen =
            atomic_load(&dlopen_depth) > 0 && atomic_fetch_add(&failures_in_dlopen, 1) == 0;
        if (first || first_in_dlopen) {
            write_report();
        }
    }
    return fail;
}

static void write_number(int fd, uint64_t value) {
    char digits[24];
    size_t at = sizeof digits;
    do {
        digits[--at] = (char)('0' + value % 10u);
        value /= 10u;
    } while (value != 0);
    ssize_t ignored = write(fd, digits + at, sizeof digits - at);
    (void)ignored;
}

// Runs at exit and at the end of main: the report is written with system calls only.
static void write_report(void) {
    if (report_path[0] == '\0') {
        return;
    }
    const int fd = open(report_path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        return;
    }
    write_number(fd, atomic_load(&allocations));
    ssize_t ignored = write(fd, " ", 1);
    write_number(fd, atomic_load(&failures));
    ignored = write(fd, " ", 1);
    write_number(fd, atomic_load(&failures_in_dlopen));
    ignored = write(fd, "\n", 1);
    (void)ignored;
    close(fd);
}

static int (*real_main)(int, char **, char **);

typedef void *(*dlopen_function)(const char *, int);
static dlopen_function real_dlopen;

// The next definition of `name` (dlsym hands back an object pointer; copied bytewise, as ISO C
// has no cast for it).
static void next_function(const char *name, void *function, size_t size) {
    void *symbol = dlsym(RTLD_NEXT, name);
    memcpy(function, &symbol, size);
}

static int counted_main(int argc, char **argv, char **envp) {
    fail_at = parse_count(getenv("ORVANE_FAIL_ALLOCATION"));
    fail_following = parse_count(getenv("ORVANE_FAIL_FOLLOWING")) != 0;
    const char *report = getenv("ORVANE_ALLOCATION_REPORT");
    if (report != NULL && strlen(report) < sizeof report_path) {
        strcpy(report_path, report);
    }
    // Registered before counting starts, so that registering costs nothing the count sees; it runs
    // after every handler the program registers.
    atexit(write_report);
    next_function("dlopen", &real_dlopen, sizeof real_dlopen);
    atomic_store(&counting, 1);
    return real_main(argc, argv, envp);
}

typedef int (*start_main_function)(int (*)(int, char **, char **), int, char **, void (*)(void),
                                   void (*)(void), void (*)(void), void *);

EXPORT int __libc_start_main(int (*main)(int, char **, char **), int argc, char **argv,
                             void (*init)(void), void (*fini)(void), void (*rtld_fini)(void),
                             void *stack_end) {
    start_main_function start;
    next_function("__libc_start_main", &start, sizeof start);
    real_main = main;
    return start(counted_main, argc, argv, init, fini, rtld_fini, stack_end);
}

EXPORT void *dlopen(const char *file, int mode) {
    if (real_dlopen == NULL) {
        next_function("dlopen", &real_dlopen, sizeof real_dlopen);
    }
    atomic_fetch_add(&dlopen_depth, 1);
    void *handle = real_dlopen(file, mode);
    atomic_fetch_sub(&dlopen_depth, 1);
    return handle;
}

EXPORT void *malloc(size_t size) {
    if (should_fail()) {
        errno = ENOMEM;
        return NULL;
    }
    return __libc_malloc(size);
}

EXPORT void *calloc(size_t count, size_t size) {
    if (should_fail()) {
        errno = ENOMEM;
        return NULL;
    }
    return __libc_calloc(count, size);
}

EXPORT void *realloc(void *memory, size_t size) {
    if (size != 0 && should_fail()) {
        errno = ENOMEM;
        return NULL;
    }
    return __libc_realloc(memory, size);
}

EXPORT void *reallocarray(void *memory, size_t count, size_t size) {
    size_t total;
    if (__builtin_mul_overflow(count, size, &total)) {
        errno = ENOMEM;
        return NULL;
    }
    return realloc(memory, total);
}

EXPORT void free(void *memory) {
    __libc_free(memory);
}

static void *aligned(size_t alignment, size_t size) {
    if (should_fail()) {
        errno = ENOMEM;
        return NULL;
    }
    return __libc_memalign(alignment, size);
}

EXPORT int posix_memalign(void **result, size_t alignment, size_t size) {
    if (alignment < sizeof(void *) || (alignment & (alignment - 1)) != 0) {
        return EINVAL;
    }
    void *memory = aligned(alignment, size);
    if (memory == NULL) {
        return ENOMEM;
    }
    *result = memory;
    return 0;
}

EXPORT void *aligned_alloc(size_t alignment, size_t size) {
    return aligned(alignment, size);
}

EXPORT void *memalign(size_t alignment, size_t size) {
    return aligned(alignment, size);
}

EXPORT void *valloc(size_t size) {
    return aligned((size_t)sysconf(_SC_PAGESIZE), size);
}

EXPORT void *pvalloc(size_t size) {
    const size_t page = (size_t)sysconf(_SC_PAGESIZE);
    return aligned(page, (size + page - 1) / page * page);
}
