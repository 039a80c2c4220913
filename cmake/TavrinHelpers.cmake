# Helpers that give every library and test the same flags and layout.

# Designated initializers are the house style for declaration tables, so
# members left out on purpose are not warned about.
set(TAVRIN_WARNINGS -Wall -Wextra -Wpedantic -Werror -Wno-missing-field-initializers)

if(TAVRIN_SANITIZE)
  set(TAVRIN_SANITIZE_FLAGS -fsanitize=${TAVRIN_SANITIZE} -fno-omit-frame-pointer)
  if(TAVRIN_SANITIZE MATCHES "undefined")
    list(APPEND TAVRIN_SANITIZE_FLAGS -fno-sanitize-recover=undefined)
  endif()
  add_link_options(-fsanitize=${TAVRIN_SANITIZE})
else()
  set(TAVRIN_SANITIZE_FLAGS)
endif()

# A fuzz build traces every edge and comparison of our own code for libFuzzer.
if(TAVRIN_FUZZ)
  set(TAVRIN_COVERAGE_FLAGS -fsanitize-coverage=trace-pc,trace-cmp)
else()
  set(TAVRIN_COVERAGE_FLAGS)
endif()

# Flags for code we write ourselves.
function(tavrin_own_code target)
  target_compile_options(${target} PRIVATE
    $<$<COMPILE_LANGUAGE:CXX>:${TAVRIN_WARNINGS}> ${TAVRIN_SANITIZE_FLAGS} ${TAVRIN_COVERAGE_FLAGS})
endfunction()

# tavrin_library(<name> [DEPS dep...] [PRIVATE_DEPS dep...]
#                 [TEST_DEPS dep...] [FUZZ_DEPS dep...])
#
# Declares the static library of the current folder from its *.cpp files
# (tests and fuzz targets excepted) and registers each *_test.cpp beside them
# with CTest. In a fuzz build, each *_fuzz.cpp becomes a fuzz target linked
# with the library and FUZZ_DEPS. Headers are included from libs/:
# "tavrin-base/error.hpp".
function(tavrin_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS;TEST_DEPS;FUZZ_DEPS" ${ARGN})
  file(GLOB _sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  list(FILTER _sources EXCLUDE REGEX "_test\\.cpp$")
  list(FILTER _sources EXCLUDE REGEX "_fuzz\\.cpp$")
  if(_sources)
    add_library(${name} STATIC ${_sources})
    target_include_directories(${name} PUBLIC "${CMAKE_SOURCE_DIR}/libs")
    target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
    tavrin_own_code(${name})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE "${CMAKE_SOURCE_DIR}/libs")
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()

  if(TAVRIN_BUILD_TESTS)
    # *_concurrency_test.cpp files form a second test program, labelled
    # "concurrency", which scripts/test also runs under ThreadSanitizer.
    file(GLOB _tests CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp")
    set(_concurrency_tests ${_tests})
    list(FILTER _concurrency_tests INCLUDE REGEX "_concurrency_test\\.cpp$")
    list(FILTER _tests EXCLUDE REGEX "_concurrency_test\\.cpp$")
    if(_tests)
      tavrin_test_program(${name}_tests "${name}" "${_tests}" ${name} ${ARG_TEST_DEPS})
    endif()
    if(_concurrency_tests)
      tavrin_test_program(${name}_concurrency_tests "concurrency" "${_concurrency_tests}" ${name} ${ARG_TEST_DEPS})
    endif()
  endif()

  if(TAVRIN_FUZZ)
    file(GLOB _fuzz_targets CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*_fuzz.cpp")
    foreach(_source IN LISTS _fuzz_targets)
      tavrin_fuzz_target("${_source}" ${name} ${ARG_FUZZ_DEPS})
    endforeach()
  endif()
endfunction()

# tavrin_fuzz_target(<source> <libs...>)
#
# A libFuzzer target named after its source file (LLVMFuzzerTestOneInput in
# <stem>_fuzz.cpp). The folder <stem>_fuzz_seeds/ beside it, when present,
# seeds its corpus. scripts/fuzz builds and runs every target listed in the
# build's fuzz-targets file.
function(tavrin_fuzz_target source)
  get_filename_component(_target "${source}" NAME_WE)
  get_filename_component(_dir "${source}" DIRECTORY)
  add_executable(${_target} "${source}")
  target_link_libraries(${_target} PRIVATE ${ARGN} tavrin-fuzz-runtime)
  tavrin_own_code(${_target})
  set(_seeds "${_dir}/${_target}_seeds")
  if(NOT IS_DIRECTORY "${_seeds}")
    set(_seeds "")
  endif()
  set_target_properties(${_target} PROPERTIES TAVRIN_FUZZ_SEEDS "${_seeds}")
  set_property(GLOBAL APPEND PROPERTY TAVRIN_FUZZ_TARGETS ${_target})
endfunction()

# tavrin_test_program(<target> <label> <sources> <libs...>)
function(tavrin_test_program target labels sources)
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE ${ARGN} GTest::gtest GTest::gmock GTest::gtest_main)
  tavrin_own_code(${target})
  gtest_discover_tests(${target}
    WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}"
    PROPERTIES LABELS "${labels}"
    DISCOVERY_TIMEOUT 60)
endfunction()
