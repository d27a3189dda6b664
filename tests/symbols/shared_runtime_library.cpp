// A library built with the compiler's defaults: on mingw-w64 it needs the C++ runtime's DLLs.
#include <string>

extern "C" __declspec(dllexport) int shared_runtime_library_init(const char *p_text) {
    return static_cast<int>(std::string(p_text).size());
}
