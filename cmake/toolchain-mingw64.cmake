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
# Qt for Windows, static, which scripts/deps.sh builds into the per-machine cache; looked up there
# at each configure (a changed recipe builds a new folder), and the last one found remembered for
# a configure under another HOME (the Wine tests give Wine a home of its own). Debian's own Qt of
# the same version runs moc, rcc and uic on this machine. -DPLATTERKIN_QT_MINGW=folder takes
# another Qt for MinGW instead (one's own, to relink with).
include(${CMAKE_CURRENT_LIST_DIR}/PlatterkinDeps.cmake)
if(PLATTERKIN_QT_MINGW)
  set(PLATTERKIN_QT_DIR "${PLATTERKIN_QT_MINGW}")
else()
  platterkin_cached_dependency(qt-mingw PLATTERKIN_QT_DIR)
  if(PLATTERKIN_QT_DIR)
    set(PLATTERKIN_QT_MINGW_FOUND "${PLATTERKIN_QT_DIR}" CACHE INTERNAL "Qt for Windows from the cache")
  elseif(PLATTERKIN_QT_MINGW_FOUND AND EXISTS "${PLATTERKIN_QT_MINGW_FOUND}/.complete")
    set(PLATTERKIN_QT_DIR "${PLATTERKIN_QT_MINGW_FOUND}")
  endif()
endif()
if(PLATTERKIN_QT_DIR)
  # A Qt found before in another folder (an older build of the cache) is forgotten.
  get_cmake_property(_platterkin_cached CACHE_VARIABLES)
  foreach(_var IN LISTS _platterkin_cached)
    if(_var MATCHES "^Qt6.*_DIR$" AND NOT "${${_var}}" MATCHES "^${PLATTERKIN_QT_DIR}/")
      unset(${_var} CACHE)
    endif()
  endforeach()
  list(APPEND CMAKE_FIND_ROOT_PATH ${PLATTERKIN_QT_DIR})
  set(QT_HOST_PATH /usr)
  set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake)
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
# As Qt for Windows is built (scripts/deps/qt-mingw.sh): a call to an inline function defined on
# both sides must not assume the registers of its own copy.
set(CMAKE_C_FLAGS_INIT -fno-ipa-ra)
set(CMAKE_CXX_FLAGS_INIT -fno-ipa-ra)

# Lets ctest run the Windows test programs on this machine under Wine (64-bit).
find_program(PLATTERKIN_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(PLATTERKIN_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${PLATTERKIN_WINE})
endif()

# Libraries found by find_package link statically too (MinGW ships import libraries beside them).
set(ZLIB_USE_STATIC_LIBS ON)
