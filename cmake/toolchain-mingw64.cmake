# Cross-builds for 64-bit Windows with Debian's MinGW-w64 (packages g++-mingw-w64-x86-64-posix
# and mingw-w64-tools). The posix flavour of the compiler gives std::thread and friends.
# Programs are linked statically, so that an .exe needs only the DLLs that Windows itself has.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(PLATTERKIN_MINGW_TRIPLE x86_64-w64-mingw32)
find_program(CMAKE_C_COMPILER NAMES ${PLATTERKIN_MINGW_TRIPLE}-gcc-posix ${PLATTERKIN_MINGW_TRIPLE}-gcc REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${PLATTERKIN_MINGW_TRIPLE}-g++-posix ${PLATTERKIN_MINGW_TRIPLE}-g++ REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${PLATTERKIN_MINGW_TRIPLE}-windres REQUIRED)

set(CMAKE_FIND_ROOT_PATH /usr/${PLATTERKIN_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Lets ctest run the Windows test programs on this machine under Wine (64-bit).
find_program(PLATTERKIN_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(PLATTERKIN_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${PLATTERKIN_WINE})
endif()

# Libraries found by find_package link statically too (MinGW ships import libraries beside them).
set(ZLIB_USE_STATIC_LIBS ON)
