// A thread-local counter; TLS_PROBE_STATIC puts it in the static TLS block (as ORVANE_STATIC_TLS
// and -ftls-model=initial-exec do for the plug-ins).
#ifdef TLS_PROBE_STATIC
[[gnu::tls_model("initial-exec")]]
#endif
thread_local int tls_counter = 0;

extern "C" __attribute__((visibility("default"))) int touch() {
    return ++tls_counter;
}
