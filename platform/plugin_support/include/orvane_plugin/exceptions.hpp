// Exception handling that also compiles with exceptions disabled (-fno-exceptions, godot-cpp's
// default build): there, nothing can be thrown, the guarded block simply runs and the handlers are
// left out.
//
//     ORVANE_TRY {
//         ...
//     }
//     ORVANE_CATCH(const std::bad_alloc &) {
//         ...
//     }
//     ORVANE_CATCH(...) {
//     }
//
// A handler names no exception object (there is none without exceptions).
#pragma once

#if defined(__cpp_exceptions)
#define ORVANE_TRY try
#define ORVANE_CATCH(...) catch (__VA_ARGS__)
#else
#define ORVANE_TRY if (true)
#define ORVANE_CATCH(...) else if (false)
#endif
