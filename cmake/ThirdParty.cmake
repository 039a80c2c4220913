# Third-party code: Debian packages found here, pinned sources fetched into
# third_party/ by scripts/setup and compiled as static libraries.

set(TAVRIN_THIRD_PARTY "${CMAKE_SOURCE_DIR}/third_party")
if(NOT EXISTS "${TAVRIN_THIRD_PARTY}/sqlite/deps/sqlite3/sqlite3.c")
  message(FATAL_ERROR "third_party/ is not set up: run scripts/setup first")
endif()

find_package(Threads REQUIRED)
find_package(fmt REQUIRED)
find_package(nlohmann_json REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(YAML REQUIRED IMPORTED_TARGET yaml-0.1)
pkg_check_modules(RE2 REQUIRED IMPORTED_TARGET re2)
pkg_check_modules(UTF8PROC REQUIRED IMPORTED_TARGET libutf8proc)
pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)
pkg_check_modules(OPENSSL REQUIRED IMPORTED_TARGET openssl)
pkg_check_modules(UUID REQUIRED IMPORTED_TARGET uuid)
# Debian builds cpp-httplib as a library with TLS and compression on; its
# target carries the matching macros.
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)

# Link these statically when the static archive exists: every shared
# library costs start-up time, and tavrin starts on every agent turn.
function(tavrin_prefer_static target)
  get_target_property(_libs ${target} INTERFACE_LINK_LIBRARIES)
  set(_static_libs)
  foreach(_lib IN LISTS _libs)
    if(_lib MATCHES "\\.so$")
      string(REGEX REPLACE "\\.so$" ".a" _archive "${_lib}")
      if(EXISTS "${_archive}")
        set(_lib "${_archive}")
      endif()
    endif()
    list(APPEND _static_libs "${_lib}")
  endforeach()
  set_target_properties(${target} PROPERTIES INTERFACE_LINK_LIBRARIES "${_static_libs};${CMAKE_DL_LIBS};Threads::Threads")
endfunction()
foreach(_target PkgConfig::YAML PkgConfig::RE2 PkgConfig::UTF8PROC PkgConfig::OPENSSL PkgConfig::UUID)
  tavrin_prefer_static(${_target})
endforeach()

# cmark-gfm's pkg-config file also names its extensions library, which the
# Debian package ships without a development link; only the core is needed,
# and its archive is preferred so the executable loads one library less.
find_library(TAVRIN_CMARK_GFM_LIBRARY NAMES libcmark-gfm.a cmark-gfm REQUIRED)
add_library(cmark-gfm-core INTERFACE)
target_link_libraries(cmark-gfm-core INTERFACE "${TAVRIN_CMARK_GFM_LIBRARY}")

# Third-party C code is always optimised and never sanitized or warned about.
function(tavrin_third_party target)
  target_compile_options(${target} PRIVATE -O2 -w)
  set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
endfunction()

# SQLite amalgamation with FTS5, R-Tree and the JSON functions.
add_library(sqlite3 STATIC "${TAVRIN_THIRD_PARTY}/sqlite/deps/sqlite3/sqlite3.c")
target_include_directories(sqlite3 SYSTEM PUBLIC "${TAVRIN_THIRD_PARTY}/sqlite/deps/sqlite3")
target_compile_definitions(sqlite3 PRIVATE
  SQLITE_ENABLE_FTS5 SQLITE_ENABLE_RTREE SQLITE_THREADSAFE=1
  SQLITE_DEFAULT_FOREIGN_KEYS=0 SQLITE_DQS=0 SQLITE_OMIT_LOAD_EXTENSION)
target_link_libraries(sqlite3 PUBLIC Threads::Threads ${CMAKE_DL_LIBS} m)
tavrin_third_party(sqlite3)

# tree-sitter runtime.
set(_ts "${TAVRIN_THIRD_PARTY}/tree-sitter/vendor/tree-sitter/lib")
add_library(tree-sitter STATIC "${_ts}/src/lib.c")
target_include_directories(tree-sitter SYSTEM PUBLIC "${_ts}/include" PRIVATE "${_ts}/src")
target_compile_definitions(tree-sitter PRIVATE _POSIX_C_SOURCE=200112L _DEFAULT_SOURCE)
set_target_properties(tree-sitter PROPERTIES C_STANDARD 11)
tavrin_third_party(tree-sitter)

# tree-sitter Markdown grammars: the block grammar and the inline grammar.
set(_md "${TAVRIN_THIRD_PARTY}/tree-sitter-markdown")
add_library(tree-sitter-markdown STATIC
  "${_md}/tree-sitter-markdown/src/parser.c" "${_md}/tree-sitter-markdown/src/scanner.c")
target_include_directories(tree-sitter-markdown PRIVATE "${_md}/tree-sitter-markdown/src")
target_link_libraries(tree-sitter-markdown PUBLIC tree-sitter)
set_target_properties(tree-sitter-markdown PROPERTIES C_STANDARD 11)
tavrin_third_party(tree-sitter-markdown)

add_library(tree-sitter-markdown-inline STATIC
  "${_md}/tree-sitter-markdown-inline/src/parser.c" "${_md}/tree-sitter-markdown-inline/src/scanner.c")
target_include_directories(tree-sitter-markdown-inline PRIVATE "${_md}/tree-sitter-markdown-inline/src")
target_link_libraries(tree-sitter-markdown-inline PUBLIC tree-sitter)
set_target_properties(tree-sitter-markdown-inline PROPERTIES C_STANDARD 11)
tavrin_third_party(tree-sitter-markdown-inline)

# BLAKE3, with the x86-64 assembly kernels where they apply.
set(_b3 "${TAVRIN_THIRD_PARTY}/blake3")
set(_b3_sources "${_b3}/blake3.c" "${_b3}/blake3_dispatch.c" "${_b3}/blake3_portable.c")
if(CMAKE_SYSTEM_PROCESSOR MATCHES "x86_64|AMD64")
  list(APPEND _b3_sources
    "${_b3}/blake3_sse2_x86-64_unix.S" "${_b3}/blake3_sse41_x86-64_unix.S"
    "${_b3}/blake3_avx2_x86-64_unix.S" "${_b3}/blake3_avx512_x86-64_unix.S")
  add_library(blake3 STATIC ${_b3_sources})
else()
  add_library(blake3 STATIC ${_b3_sources})
  target_compile_definitions(blake3 PRIVATE BLAKE3_NO_SSE2 BLAKE3_NO_SSE41 BLAKE3_NO_AVX2 BLAKE3_NO_AVX512)
endif()
target_include_directories(blake3 SYSTEM PUBLIC "${_b3}")
tavrin_third_party(blake3)
