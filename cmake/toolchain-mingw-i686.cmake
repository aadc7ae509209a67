# Cross build for 32-bit Windows with the MinGW-w64 i686 compilers:
#   cmake --preset win32    (scripts/build_dll.sh runs it)
set(CMAKE_SYSTEM_PROCESSOR x86)
set(WYN_MINGW_PREFIX i686-w64-mingw32 CACHE STRING "Triplet of the MinGW-w64 cross tools")
include(${CMAKE_CURRENT_LIST_DIR}/mingw-cross.cmake)
