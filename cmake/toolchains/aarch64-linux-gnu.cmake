# Linux arm64 with Debian's aarch64 cross compiler. Programs built with it run under qemu-user
# (CMAKE_CROSSCOMPILING_EMULATOR), with the cross C library as its prefix.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
# The cross C library, and / for the arm64 packages of Debian's multiarch (libinih-dev:arm64,
# zlib1g-dev:arm64, libgtest-dev:arm64 in /usr/lib/aarch64-linux-gnu, headers in /usr/include),
# which the cross compiler searches too; pkg-config reads their arm64 .pc files only.
set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu /)
set(ENV{PKG_CONFIG_LIBDIR} "/usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig")
unset(ENV{PKG_CONFIG_PATH})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
find_program(ORVANE_QEMU_AARCH64 NAMES qemu-aarch64 qemu-aarch64-static)
# The emulated programs take one C library whole: the arm64 one of Debian's multiarch when it is
# installed (with the packages above; their libraries would otherwise load beside the cross C
# library's loader, a mismatch under which pthread_create hung), else the cross one.
set(_orvane_arm64_prefix /usr/aarch64-linux-gnu)
if(EXISTS /lib/ld-linux-aarch64.so.1 AND EXISTS /lib/aarch64-linux-gnu/libc.so.6)
    set(_orvane_arm64_prefix /)
endif()
if(ORVANE_QEMU_AARCH64)
    set(CMAKE_CROSSCOMPILING_EMULATOR "${ORVANE_QEMU_AARCH64};-L;${_orvane_arm64_prefix}")
endif()
