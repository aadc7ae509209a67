# Cross build for 64-bit Windows with the MinGW-w64 x86-64 compilers:
#   cmake -S . -B build-win64 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw-x86_64.cmake
# (scripts/build_dll.sh runs exactly this.)
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)

set(WYN_MINGW_PREFIX x86_64-w64-mingw32 CACHE STRING "Triplet of the MinGW-w64 cross tools")

# Either thread model of Debian's compilers gives a self-contained DLL: the
# win32 one needs no winpthread, the posix one links it statically.
set(CMAKE_C_COMPILER ${WYN_MINGW_PREFIX}-gcc)
set(CMAKE_CXX_COMPILER ${WYN_MINGW_PREFIX}-g++)
set(CMAKE_RC_COMPILER ${WYN_MINGW_PREFIX}-windres)

# Libraries and headers come from the cross sysroot only; build tools
# (javac, for finding the JDK's jni.h) come from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${WYN_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
