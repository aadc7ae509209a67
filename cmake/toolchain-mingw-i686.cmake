# Cross build for 32-bit Windows with the MinGW-w64 i686 compilers:
#   cmake -S . -B build-win32 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw-i686.cmake
# (scripts/build_dll.sh runs exactly this.)
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)

set(WYN_MINGW_PREFIX i686-w64-mingw32 CACHE STRING "Triplet of the MinGW-w64 cross tools")

# The win32 thread model needs no winpthread; the posix one is statically
# linked as well, so either compiler variant gives a self-contained DLL.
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
