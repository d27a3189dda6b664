// A library whose thread-local counter uses the default (dynamic) TLS model of shared libraries.
thread_local int dynamic_tls_counter = 0;

extern "C" int dynamic_tls_library_init() {
    return ++dynamic_tls_counter;
}
