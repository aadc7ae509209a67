# Cross build for 64-bit Windows with the MinGW-w64 x86-64 compilers:
#   cmake --preset win64    (scripts/build_dll.sh runs it)
set(CMAKE_SYSTEM_PROCESSOR AMD64)
set(WYN_MINGW_PREFIX x86_64-w64-mingw32 CACHE STRING "Triplet of the MinGW-w64 cross tools")
include(${CMAKE_CURRENT_LIST_DIR}/mingw-cross.cmake)
