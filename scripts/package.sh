#!/usr/bin/env bash
# Makes the release package, as the Godot Asset Library takes it: build/package/orvane-<version>.zip,
# an addons/ folder with both plug-ins, each holding its .gdextension file, LICENSE and the
# template_debug and template_release libraries of every platform it lists:
#   windows x86_64   Debian's mingw-w64 (cmake/toolchains/mingw-w64-x86_64.cmake)
#   linux x86_64     Zig for glibc 2.28 (cmake/toolchains/zig-x86_64-linux-gnu.2.28.cmake)
#   linux arm64      Zig for glibc 2.28 (cmake/toolchains/zig-aarch64-linux-gnu.2.28.cmake)
#   macos universal  Zig for x86_64 and arm64, joined by cmake/macos_universal.cmake
# Every library is built with the bundled binding layer, plug-ins only, and checked as it is built
# (exports, imports or needed libraries, glibc versions, load commands); then the zip is checked:
# every library that a .gdextension file names is in it, and nothing else is but the .gdextension
# files and LICENSE.
#
# Usage: scripts/package.sh [-j N]   (needs scripts/install-dependencies.sh; installs Zig from the
# npm registry with scripts/install-zig.sh when build/zig-toolchain lacks it)
# With ORVANE_PACKAGE_HOST_TOOL (an orvane-vm of a gcc build, build/default/bin/orvane-vm) and
# ORVANE_PACKAGE_GODOT_DIR (a folder with headless Godot 4.4.1 builds) set, the Linux x86_64
# libraries are also run in that tool and in the engine (the editor and the release template).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

jobs=$(nproc)
if [[ ${1:-} == -j ]]; then
    jobs=$2
fi
[[ -x build/zig-toolchain/bin/zig-c++ ]] || scripts/install-zig.sh

version=$(sed -n 's/^project(orvane VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
out=build/package
rm -rf "$out/stage" "$out/orvane-$version.zip"
mkdir -p "$out/stage"

# One plug-in build per target, checked by its own tests (ORVANE_CHECK_PLUGIN_LIBRARIES).
build() {
    local name=$1 toolchain=$2
    shift 2
    cmake -S . -B "$out/$name" -G Ninja --log-level=WARNING "$@" \
        -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/toolchains/$toolchain" -DCMAKE_BUILD_TYPE=Release \
        -DORVANE_BUILD_TESTS=OFF -DORVANE_BUILD_TOOLS=OFF -DORVANE_CHECK_PLUGIN_LIBRARIES=ON \
        -DORVANE_WARNINGS_AS_ERRORS=ON
    cmake --build "$out/$name" -j "$jobs"
    ctest --test-dir "$out/$name" --output-on-failure -j "$jobs" >"$out/$name.checks.log" ||
        { cat "$out/$name.checks.log"; echo "package: the $name libraries failed their checks" >&2; exit 1; }
}
build windows-x86_64 mingw-w64-x86_64.cmake
run_here=()
[[ -n ${ORVANE_PACKAGE_HOST_TOOL:-} ]] && run_here+=("-DORVANE_CHECK_HOST_TOOL=$ORVANE_PACKAGE_HOST_TOOL")
[[ -n ${ORVANE_PACKAGE_GODOT_DIR:-} ]] && run_here+=("-DORVANE_GODOT_DIR=$ORVANE_PACKAGE_GODOT_DIR")
build linux-x86_64 zig-x86_64-linux-gnu.2.28.cmake "${run_here[@]}"
build linux-arm64 zig-aarch64-linux-gnu.2.28.cmake
build macos-x86_64 zig-x86_64-macos.cmake
build macos-arm64 zig-aarch64-macos.cmake

for plugin in orvane_vm orvane_terrain; do
    mkdir -p "$out/stage/addons/$plugin/bin"
    cp "godot/addons/$plugin/$plugin.gdextension" LICENSE "$out/stage/addons/$plugin/"
    for name in windows-x86_64 linux-x86_64 linux-arm64; do
        cp "$out/$name/godot/addons/$plugin/bin/lib$plugin".* "$out/stage/addons/$plugin/bin/"
    done
done
cmake -DX86_64_DIR="$out/macos-x86_64" -DARM64_DIR="$out/macos-arm64" -DOUTPUT_DIR="$out/stage" \
    -P cmake/macos_universal.cmake

(cd "$out/stage" && find addons -type f | sort | zip -q -X -@ "../orvane-$version.zip")
python3 scripts/check_package.py "$out/orvane-$version.zip"
echo "package: $out/orvane-$version.zip"
