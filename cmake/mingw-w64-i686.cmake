# 32-bit Windows, the program's own target, with mingw-w64; see mingw-w64.cmake.
set(VOLUMETTA_MINGW_ARCH i686)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
