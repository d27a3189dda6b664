// Exception handling that also compiles with exceptions disabled (-fno-exceptions, godot-cpp's
// default build): there, nothing can be thrown, the guarded block simply runs, the handlers are
// left out, and what would be thrown ends the process instead.
//
//     ORVANE_TRY {
//         ...
//     }
//     ORVANE_CATCH(const std::bad_alloc &) {
//         ...
//     }
//     ORVANE_CATCH(...) {
//         ORVANE_RETHROW;
//     }
//
// A handler names no exception object (there is none without exceptions).
#pragma once

#if defined(__cpp_exceptions)
#define ORVANE_TRY try
#define ORVANE_CATCH(...) catch (__VA_ARGS__)
#define ORVANE_THROW(...) throw __VA_ARGS__
#define ORVANE_RETHROW throw
#else
#include <cstdlib>
#define ORVANE_TRY if (true)
#define ORVANE_CATCH(...) else if (false)
#define ORVANE_THROW(...) std::abort()
#define ORVANE_RETHROW std::abort()
#endif
