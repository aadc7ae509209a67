# What the two MinGW-w64 toolchain files share: the cross tools of the
# triplet WYN_MINGW_PREFIX, which the including file sets.
#
# Either thread model of Debian's compilers gives a self-contained DLL: the
# win32 one needs no winpthread, the posix one links it statically.
set(CMAKE_SYSTEM_NAME Windows)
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
