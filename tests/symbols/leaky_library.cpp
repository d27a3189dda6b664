// A library with default visibility: it exports a helper beside its entry.
extern "C" int leaky_helper(int value) {
    return value + 1;
}

extern "C" int leaky_library_init() {
    return leaky_helper(0);
}
