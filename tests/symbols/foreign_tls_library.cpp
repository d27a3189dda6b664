// A library whose own thread-local counter uses the default (dynamic) TLS model of shared
// libraries, while it reads another library's thread-local value (tls_owner_library.cpp) by
// initial-exec: on aarch64 a TPREL relocation against that library's symbol, which puts the other
// library's block in the static one, not this one's.
extern __thread int tls_owner_value __attribute__((tls_model("initial-exec")));
thread_local int foreign_tls_counter = 0;

extern "C" int foreign_tls_library_init() {
    return ++foreign_tls_counter + tls_owner_value;
}
