// Basic definitions shared by the binding layer and the libraries built on it.
#pragma once

#include <cstddef>
#include <cstdint>

// Marks a library's entry function as exported; everything else stays hidden.
#if !defined(GDE_EXPORT)
#if defined(_WIN32)
#define GDE_EXPORT __declspec(dllexport)
#elif defined(__GNUC__)
#define GDE_EXPORT __attribute__((visibility("default")))
#else
#define GDE_EXPORT
#endif
#endif

#ifndef _ALWAYS_INLINE_
#if defined(__GNUC__)
#define _ALWAYS_INLINE_ __attribute__((always_inline)) inline
#else
#define _ALWAYS_INLINE_ inline
#endif
#endif

#ifndef _FORCE_INLINE_
#ifdef DISABLE_FORCED_INLINE
#define _FORCE_INLINE_ inline
#else
#define _FORCE_INLINE_ _ALWAYS_INLINE_
#endif
#endif

// Puts a thread_local variable of a library in the static TLS block (the initial-exec model). The
// C library then sets the library's thread-local data up when it is loaded, for every thread,
// instead of allocating it on each thread's first use and aborting when that allocation fails.
// Everything linking the layer is compiled with -ftls-model=initial-exec as well; one such access
// puts the library's whole TLS block in static TLS, the statically linked C++ runtime's included.
#if defined(__GNUC__) && !defined(_WIN32)
#define ORVANE_STATIC_TLS [[gnu::tls_model("initial-exec")]]
#else
#define ORVANE_STATIC_TLS
#endif

namespace godot {

#ifdef REAL_T_IS_DOUBLE
typedef double real_t;
#else
typedef float real_t;
#endif

}  // namespace godot
