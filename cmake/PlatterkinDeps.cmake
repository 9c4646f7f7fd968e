# Finds a dependency that scripts/deps.sh built into the per-machine cache (scripts/deps/lib.sh):
# the cache root's NAME.path names its folder, which counts only with its `.complete` stamp.
#   platterkin_cached_dependency(NAME OUT_VAR [REQUIRED])
# sets OUT_VAR to the folder, or to "" when the cache holds no complete build.
function(platterkin_cached_dependency name out)
  cmake_parse_arguments(PARSE_ARGV 2 arg "REQUIRED" "" "")
  if(DEFINED ENV{PLATTERKIN_CACHE})
    set(root "$ENV{PLATTERKIN_CACHE}")
  elseif(DEFINED ENV{XDG_CACHE_HOME} AND NOT "$ENV{XDG_CACHE_HOME}" STREQUAL "")
    set(root "$ENV{XDG_CACHE_HOME}/platterkin")
  else()
    set(root "$ENV{HOME}/.cache/platterkin")
  endif()
  set(dir "")
  if(EXISTS "${root}/${name}.path")
    file(STRINGS "${root}/${name}.path" dir LIMIT_COUNT 1)
    if(NOT EXISTS "${dir}/.complete")
      set(dir "")
    endif()
  endif()
  if(dir STREQUAL "" AND arg_REQUIRED)
    message(FATAL_ERROR "${name} is not in the dependency cache ${root}: run ./scripts/deps.sh first")
  endif()
  set(${out} "${dir}" PARENT_SCOPE)
endfunction()

# zlib as the target ZLIB::ZLIB: the system's, or for the browser the static library that
# scripts/deps/zlib-wasm.sh built from Debian's source into the cache (emscripten's own zlib port
# downloads at build time).
function(platterkin_find_zlib)
  if(TARGET ZLIB::ZLIB)
    return()
  endif()
  if(EMSCRIPTEN)
    platterkin_cached_dependency(zlib-wasm dir REQUIRED)
    add_library(ZLIB::ZLIB STATIC IMPORTED GLOBAL)
    set_target_properties(ZLIB::ZLIB PROPERTIES IMPORTED_LOCATION "${dir}/lib/libz.a"
                                                INTERFACE_INCLUDE_DIRECTORIES "${dir}/include")
  else()
    find_package(ZLIB REQUIRED)
  endif()
endfunction()

# libspng, the PNG reader and writer below both front ends, as the target Platterkin::spng.
# Linux and native builds elsewhere: libspng through pkg-config (Debian's libspng-dev). Cross
# builds: the static library that scripts/deps/libspng-<flavour>.sh built into the cache
# (libspng-mingw for Windows, libspng-wasm for the browser), over the toolchain's zlib; so too the
# fuzz builds (libspng-fuzz, libspng-fuzz-asan).
function(platterkin_find_spng)
  if(TARGET Platterkin::spng)
    return()
  endif()
  set(dir "")
  if(EMSCRIPTEN)
    platterkin_cached_dependency(libspng-wasm dir REQUIRED)
  elseif(WIN32 AND CMAKE_CROSSCOMPILING)
    platterkin_cached_dependency(libspng-mingw dir REQUIRED)
  elseif(PLATTERKIN_BUILD_FUZZ)
    # The fuzz builds: libspng compiled with the fuzzer's coverage and the build's sanitizers
    # (scripts/deps/libspng-fuzz.sh), so that the PNG fuzzer is steered by the decoder's branches.
    if(PLATTERKIN_SANITIZE)
      platterkin_cached_dependency(libspng-fuzz-asan dir)
    else()
      platterkin_cached_dependency(libspng-fuzz dir)
    endif()
    if(dir STREQUAL "")
      message(STATUS "libspng: Debian's, whose branches the PNG fuzzer cannot see (run scripts/deps/libspng-fuzz.sh)")
    endif()
  endif()
  if(NOT dir STREQUAL "")
    platterkin_find_zlib()
    add_library(Platterkin::spng STATIC IMPORTED GLOBAL)
    set_target_properties(Platterkin::spng PROPERTIES
      IMPORTED_LOCATION "${dir}/lib/libspng.a"
      INTERFACE_INCLUDE_DIRECTORIES "${dir}/include"
      INTERFACE_COMPILE_DEFINITIONS SPNG_STATIC
      INTERFACE_LINK_LIBRARIES ZLIB::ZLIB)
  else()
    # Debian's package, or a native build's own (MSYS2's mingw-w64-ucrt-x86_64-libspng, vcpkg's).
    find_package(PkgConfig REQUIRED)
    pkg_check_modules(SPNG REQUIRED IMPORTED_TARGET GLOBAL spng)
    add_library(Platterkin::spng ALIAS PkgConfig::SPNG)
  endif()
endfunction()

# stb_image_resize.h from Debian's libstb-dev, header only (the implementation is compiled into
# the one file that resizes), as the target Platterkin::stb_resize. Its folder holds nothing but
# the stb headers, so cross builds can use it too.
function(platterkin_find_stb_resize)
  if(TARGET Platterkin::stb_resize)
    return()
  endif()
  find_path(PLATTERKIN_STB_DIR stb_image_resize.h PATHS /usr/include/stb NO_CMAKE_FIND_ROOT_PATH NO_DEFAULT_PATH)
  # Elsewhere (a native Windows build: MSYS2's or vcpkg's stb), wherever the compiler's headers are.
  find_path(PLATTERKIN_STB_DIR stb_image_resize.h PATH_SUFFIXES stb)
  if(NOT PLATTERKIN_STB_DIR)
    message(FATAL_ERROR "stb_image_resize.h is missing: run ./scripts/deps.sh (libstb-dev)")
  endif()
  add_library(Platterkin::stb_resize INTERFACE IMPORTED GLOBAL)
  set_target_properties(Platterkin::stb_resize PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${PLATTERKIN_STB_DIR}")
endfunction()

# xxHash (Debian's libxxhash-dev), the content hashes of disks and files, as the target
# Platterkin::xxhash. Used as a header only (XXH_INLINE_ALL): the hashing is inlined where it runs
# and no library is loaded at start-up. The header is copied into a folder of its own in the build,
# so that cross builds see it without the rest of the build machine's /usr/include.
function(platterkin_find_xxhash)
  if(TARGET Platterkin::xxhash)
    return()
  endif()
  find_file(PLATTERKIN_XXHASH_H xxhash.h PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH NO_DEFAULT_PATH)
  if(NOT PLATTERKIN_XXHASH_H)
    message(FATAL_ERROR "xxhash.h is missing: run ./scripts/deps.sh (libxxhash-dev)")
  endif()
  set(dir "${CMAKE_BINARY_DIR}/deps/xxhash")
  file(COPY "${PLATTERKIN_XXHASH_H}" DESTINATION "${dir}")
  add_library(Platterkin::xxhash INTERFACE IMPORTED GLOBAL)
  set_target_properties(Platterkin::xxhash PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${dir}"
                                                      INTERFACE_COMPILE_DEFINITIONS XXH_INLINE_ALL)
endfunction()

# nlohmann/json (Debian's nlohmann-json3-dev, header only), the JSON that programs read from the
# tool and the browser page, as the target Platterkin::nlohmann_json. Its headers are copied into
# a folder of their own in the build, so that cross builds see them without the rest of the build
# machine's /usr/include.
function(platterkin_find_nlohmann_json)
  if(TARGET Platterkin::nlohmann_json)
    return()
  endif()
  find_path(PLATTERKIN_NLOHMANN_JSON_DIR nlohmann/json.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH NO_DEFAULT_PATH)
  if(NOT PLATTERKIN_NLOHMANN_JSON_DIR)
    message(FATAL_ERROR "nlohmann/json.hpp is missing: run ./scripts/deps.sh (nlohmann-json3-dev)")
  endif()
  set(dir "${CMAKE_BINARY_DIR}/deps/nlohmann_json")
  file(COPY "${PLATTERKIN_NLOHMANN_JSON_DIR}/nlohmann" DESTINATION "${dir}")
  add_library(Platterkin::nlohmann_json INTERFACE IMPORTED GLOBAL)
  set_target_properties(Platterkin::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${dir}")
endfunction()
