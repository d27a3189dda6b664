// Loads a DLL as the engine opens a plug-in on Windows (LoadLibraryExW, no error dialog), finds an
// exported function in it (GetProcAddress) and unloads it: "load-dll: <entry> found" on standard
// output and exit status 0, or what failed on standard error and exit status 1.
#include <stdio.h>
#include <windows.h>

int main(int argc, char **argv) {
    if (argc != 3) {
        fputs("usage: load_dll LIBRARY ENTRY\n", stderr);
        return 2;
    }
    wchar_t path[MAX_PATH * 4];
    if (MultiByteToWideChar(CP_UTF8, 0, argv[1], -1, path, MAX_PATH * 4) == 0) {
        fprintf(stderr, "load-dll: %s is no UTF-8 path of at most %d units\n", argv[1],
                MAX_PATH * 4);
        return 1;
    }
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    HMODULE library = LoadLibraryExW(path, NULL, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (library == NULL) {
        fprintf(stderr, "load-dll: LoadLibraryExW(%s) failed: error %lu\n", argv[1],
                GetLastError());
        return 1;
    }
    FARPROC entry = GetProcAddress(library, argv[2]);
    if (entry == NULL) {
        fprintf(stderr, "load-dll: %s has no %s: error %lu\n", argv[1], argv[2], GetLastError());
        FreeLibrary(library);
        return 1;
    }
    if (!FreeLibrary(library)) {
        fprintf(stderr, "load-dll: FreeLibrary failed: error %lu\n", GetLastError());
        return 1;
    }
    printf("load-dll: %s found\n", argv[2]);
    return 0;
}
