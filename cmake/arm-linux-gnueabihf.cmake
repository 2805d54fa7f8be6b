# A cross build for 32-bit ARM Linux (armhf), as most boards run it, with
# Debian's cross compilers (gcc-arm-linux-gnueabihf, g++-arm-linux-gnueabihf)
# and the C library they bring, in /usr/arm-linux-gnueabihf. Its programs
# run under qemu-arm. For a board, name its compilers and its sysroot.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)
set(CMAKE_C_COMPILER arm-linux-gnueabihf-gcc)
set(CMAKE_CXX_COMPILER arm-linux-gnueabihf-g++)
set(CMAKE_FIND_ROOT_PATH /usr/arm-linux-gnueabihf)
# Programs from the build host; libraries, headers and packages from the
# target's root only.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
