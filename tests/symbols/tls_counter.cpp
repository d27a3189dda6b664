// A thread-local counter; TLS_PROBE_STATIC puts it in the static TLS block (as ORVANE_STATIC_TLS
// and -ftls-model=initial-exec do for the plug-ins). Without it the block is larger than the part
// of the static one that the C library hands out on its own (glibc.rtld.optional_static_tls, 512
// bytes): an aarch64 loader puts a small block reached through TLS descriptors there, so that the
// library would not show what dynamic TLS does.
#ifdef TLS_PROBE_STATIC
[[gnu::tls_model("initial-exec")]] thread_local int tls_counter[1] = {};
#else
thread_local int tls_counter[1024] = {};
#endif

extern "C" __attribute__((visibility("default"))) int touch() {
    return ++tls_counter[0];
}
