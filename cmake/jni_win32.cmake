# The JNI DLL for Windows, built with MinGW-w64 (natively, or with
# cmake/toolchain-mingw-x86_64.cmake or cmake/toolchain-mingw-i686.cmake). Included before the WYNjni target is
# made, so its settings for the DLL are directory-wide: WYNjni is the only
# shared library of the build.
if(NOT MINGW)
  message(FATAL_ERROR "The Windows DLL is built with MinGW-w64: "
                      "cmake -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw-x86_64.cmake (or -i686)")
endif()

# jni.h is the same on every platform: take the build machine's JDK's
# (WYN_JDK_HOME), and our own cmake/win32-include/jni_md.h for the Windows
# types and calling convention. The JDK's include/<os> directory must stay
# off the path.
find_path(WYN_JNI_INCLUDE_DIR jni.h
  HINTS ${WYN_JDK_HOME}/include
  PATHS /usr/lib/jvm/default-java/include
  NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NOT WYN_JNI_INCLUDE_DIR)
  message(FATAL_ERROR "jni.h not found: set JAVA_HOME to a JDK or put its javac on the PATH")
endif()
# Before the JDK's directory, though jni.h's own "jni_md.h" is looked up
# beside it first: that finds nothing there, only in include/<os>.
include_directories(BEFORE SYSTEM ${CMAKE_CURRENT_LIST_DIR}/win32-include)
include_directories(AFTER SYSTEM ${WYN_JNI_INCLUDE_DIR})

# C99 printf everywhere (%zu, %lld): libstdc++ switches it on only in the
# files that include one of its headers before <stdio.h>.
# A 64-bit time_t: MinGW's 32-bit default makes time() fail from 2038 on,
# and with it the trace stamps and the page report's time text.
# PUBLIC: every file of the DLL must agree on both.
target_compile_definitions(wyn_core PUBLIC
  __USE_MINGW_ANSI_STDIO=1 __MINGW_USE_VC2005_COMPAT WIN32_LEAN_AND_MEAN)

# WYNjni.dll, as System.loadLibrary("WYNjni") asks for it on Windows.
set(CMAKE_SHARED_LIBRARY_PREFIX "")

# Self-contained: the GCC runtime, libstdc++ and winpthread linked in, so
# the DLL needs only Windows system DLLs.
# --kill-at: a 32-bit VM looks a native method up as Java_C_m or
# _Java_C_m@N, never as MinGW's default export name Java_C_m@N (x86-64
# names carry no decoration to kill).
# --exclude-all-symbols: no automatic export; only what JNIEXPORT marks.
# The link map shows which object gave DllMain: MinGW's runtime quietly
# links a do-nothing DllMain of its own when ours is missing or misnamed,
# and tests/win32/check_dll.sh looks for that.
string(APPEND CMAKE_SHARED_LINKER_FLAGS
  " -static -static-libgcc -static-libstdc++"
  " -Wl,--kill-at -Wl,--exclude-all-symbols -Wl,--no-undefined"
  " -Wl,--dynamicbase -Wl,--nxcompat"
  " -Wl,--cref \"-Wl,-Map=${CMAKE_BINARY_DIR}/WYNjni.map\"")
