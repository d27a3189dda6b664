// The target this build is for, as .gdextension entries name it: the platform and architecture
// tags and the library suffix that the build hands in (OrvanePlatform.cmake, through the target
// orvane_platform_tags), for the .gdextension files the tests write.
#pragma once

#include <string>

#if !defined(ORVANE_PLATFORM_TAG) || !defined(ORVANE_ARCH_TAG) || !defined(ORVANE_LIBRARY_SUFFIX)
#error "link the target orvane_platform_tags for the build's platform tags"
#endif

namespace orvane_test {

inline const std::string kPlatformTag = ORVANE_PLATFORM_TAG;      // "linux", "windows"
inline const std::string kArchTag = ORVANE_ARCH_TAG;              // "x86_64", "arm64"
inline const std::string kLibrarySuffix = ORVANE_LIBRARY_SUFFIX;  // ".so", ".dll"

// The entry key of this target for a build ("debug" or "release"): "linux.debug.x86_64".
inline std::string entry_key(const std::string &p_build) {
    return kPlatformTag + "." + p_build + "." + kArchTag;
}

// A platform and an architecture that are not this target's, for entries it must not pick.
inline const std::string kOtherPlatformTag = kPlatformTag == "windows" ? "linux" : "windows";
inline const std::string kOtherArchTag = kArchTag == "arm64" ? "x86_64" : "arm64";

// The [libraries] lines of this target's debug and release entries, both naming p_library.
inline std::string own_entries(const std::string &p_library) {
    return entry_key("debug") + " = \"" + p_library + "\"\n" + entry_key("release") + " = \"" +
           p_library + "\"\n";
}

}  // namespace orvane_test
