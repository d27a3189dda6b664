// Loads a library with dlopen and reads its thread-local counter (touch()) on a new thread and on
// the main thread: "1 1" on standard output. Run with the failing allocator, every outcome must be
// that line or one "tls-probe: out of memory ..." line with exit status 2.
#include <dlfcn.h>
#include <pthread.h>
#include <stdio.h>

typedef int (*touch_function)(void);

static touch_function touch;
static int thread_result;

static void *touch_on_thread(void *p_unused) {
    (void)p_unused;
    thread_result = touch();
    return NULL;
}

int main(int argc, char **argv) {
    if (argc != 2) {
        fputs("usage: tls_probe LIBRARY\n", stderr);
        return 1;
    }
    void *library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (library == NULL) {
        fprintf(stderr, "tls-probe: out of memory? dlopen: %s\n", dlerror());
        return 2;
    }
    touch = (touch_function)dlsym(library, "touch");
    if (touch == NULL) {
        fputs("tls-probe: the library has no touch()\n", stderr);
        return 1;
    }
    pthread_t thread;
    if (pthread_create(&thread, NULL, touch_on_thread, NULL) != 0) {
        fputs("tls-probe: out of memory for a thread\n", stderr);
        return 2;
    }
    pthread_join(thread, NULL);
    printf("%d %d\n", thread_result, touch());
    return 0;
}
