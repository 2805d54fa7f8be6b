# A cross build for Linux on s390x, a big-endian processor, with Debian's
# cross compilers (gcc-s390x-linux-gnu, g++-s390x-linux-gnu) and their
# target files in /usr/s390x-linux-gnu. Its programs run under qemu-s390x.
# For a board, name its compilers and its sysroot instead.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(CMAKE_C_COMPILER s390x-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER s390x-linux-gnu-g++)
set(CMAKE_FIND_ROOT_PATH /usr/s390x-linux-gnu)
# Programs from the build host; libraries, headers and packages from the
# target's root only.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
