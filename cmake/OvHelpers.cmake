# Helpers that give every library, test program, fuzz target and benchmark the same shape.

# ov_add_library(<target> SOURCES <files...> DEPS <targets...>)
# One static library per folder; code includes headers by their path from the top
# ("platform/core/stream.h").
function(ov_add_library target)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT A_SOURCES)
    return()  # a globbed folder that has no source yet
  endif()
  add_library(${target} STATIC ${A_SOURCES})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${A_DEPS})
  if(OV_UNITY_LIBRARIES)
    # A cold build spends most of a library file's time on the headers it shares with its
    # neighbours: batches parse them once.
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${OV_UNITY_BATCH_SIZE})
  endif()
endfunction()

# ov_address_sanitizer_only(<target>): the target's own files compile with AddressSanitizer alone,
# without the undefined-behaviour checks the rest of a sanitized build has.
function(ov_address_sanitizer_only target)
  get_target_property(options ${target} COMPILE_OPTIONS)
  list(REMOVE_ITEM options ${OV_SANITIZE_OPTIONS})
  set_target_properties(${target} PROPERTIES COMPILE_OPTIONS "${options}")
  target_compile_options(${target} PRIVATE -fsanitize=address)
endfunction()

# ov_add_test(<program> SOURCES <files...> DEPS <targets...>)
# One GoogleTest program per library, run by CTest under the offscreen Qt platform; a program named
# in OV_TEST_SHARDS runs as that many entries.
function(ov_add_test program)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT A_SOURCES)
    return()
  endif()
  add_executable(${program} ${A_SOURCES})
  target_link_libraries(${program} PRIVATE ${A_DEPS} GTest::gmock GTest::gtest GTest::gtest_main)
  if(OV_SANITIZE)
    # The libraries under test keep every sanitizer; the test files themselves keep AddressSanitizer
    # and leave out the undefined-behaviour checks, which double their compile time (GoogleTest's
    # macros expand into much code to check) and guard code that is not shipped.
    ov_address_sanitizer_only(${program})
  endif()
  if(OV_UNITY_TESTS)
    # Most of a test file's compile time is GoogleTest's and the toolkit's headers: compiling a
    # program's test files in batches parses them once a batch.
    set_target_properties(${program} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${OV_UNITY_BATCH_SIZE})
  endif()
  # Tests read only files inside the repository, so that a bare clone runs them.
  target_compile_definitions(${program} PRIVATE OV_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data")
  # Screenshots and other files a test writes for a person to look at.
  target_compile_definitions(${program} PRIVATE OV_TEST_OUTPUT="${CMAKE_CURRENT_BINARY_DIR}/output")
  set(environment
    "QT_QPA_PLATFORM=offscreen" "OV_TEST_OUTPUT=${CMAKE_CURRENT_BINARY_DIR}/output"
    "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/scripts/lsan.supp:print_suppressions=0"
    "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0" "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
  set(cost 0)
  foreach(entry IN LISTS OV_TEST_COSTS)
    if(entry MATCHES "^${program}=([0-9]+)$")
      set(cost ${CMAKE_MATCH_1})
    endif()
  endforeach()
  set(shards 1)
  foreach(entry IN LISTS OV_TEST_SHARDS)
    if(entry MATCHES "^${program}=([0-9]+)$")
      set(shards ${CMAKE_MATCH_1})
    endif()
  endforeach()
  if(shards EQUAL 1)
    add_test(NAME ${program} COMMAND ${program})
    set_tests_properties(${program} PROPERTIES ENVIRONMENT "${environment}")
    set(entries ${program})
  else()
    # A long program runs as several entries, each a share of its tests (GoogleTest's sharding):
    # they run side by side, and none holds the test phase alone. The label runs them all
    # (ctest -L test_lirna).
    set(entries)
    foreach(index RANGE 1 ${shards})
      math(EXPR shard "${index} - 1")
      add_test(NAME ${program}_${index}of${shards} COMMAND ${program})
      set_tests_properties(${program}_${index}of${shards} PROPERTIES
        LABELS ${program}
        ENVIRONMENT "${environment};GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${shard}")
      list(APPEND entries ${program}_${index}of${shards})
    endforeach()
  endif()
  foreach(entry IN LISTS entries)
    if(cost GREATER 0)
      math(EXPR share "(${cost} + ${shards} - 1) / ${shards}")
      set_tests_properties(${entry} PROPERTIES COST ${share})
    endif()
    set_tests_properties(${entry} PROPERTIES TIMEOUT 900)
  endforeach()
endfunction()

# ov_add_locale_test(<program> <locale>): the test program of ov_add_test once more, as the test
# <program>_<locale's language>, under LC_ALL=<locale>. The program then starts in the locale its
# environment names, as both programs do (tests/support/process_locale.cpp).
function(ov_add_locale_test program locale)
  if(NOT TEST ${program})
    return()
  endif()
  target_sources(${program} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/process_locale.cpp)
  string(REGEX REPLACE "_.*" "" language "${locale}")
  string(TOLOWER "${language}" language)
  add_test(NAME ${program}_${language} COMMAND ${program})
  get_test_property(${program} ENVIRONMENT environment)
  get_test_property(${program} TIMEOUT timeout)
  get_test_property(${program} COST cost)
  set_tests_properties(${program}_${language} PROPERTIES
    TIMEOUT ${timeout}
    ENVIRONMENT "${environment};LC_ALL=${locale}")
  if(cost)
    set_tests_properties(${program}_${language} PROPERTIES COST ${cost})
  endif()
endfunction()

# ov_add_fuzzer(<target> SOURCES <files...> DEPS <targets...>)  (only with -DOV_FUZZ=ON; each one a
# dependency of ov_fuzz_targets)
function(ov_add_fuzzer target)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${target} ${A_SOURCES})
  target_link_libraries(${target} PRIVATE ${A_DEPS})
  target_link_options(${target} PRIVATE -fsanitize=fuzzer)
  add_dependencies(ov_fuzz_targets ${target})
  if(NOT OV_FUZZ_INSTRUMENT_LIBRARIES)
    # Beside another configuration's libraries: the target's own code is what the fuzzer sees, and
    # the folder's usual build leaves the targets out.
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link)
    set_target_properties(${target} PROPERTIES EXCLUDE_FROM_ALL ON)
    if(OV_SANITIZE)
      # As for the test programs: the libraries keep every sanitizer, the target's own glue
      # AddressSanitizer alone.
      ov_address_sanitizer_only(${target})
    endif()
  endif()
endfunction()

# ov_add_benchmark(<program> SOURCES <files...> DEPS <targets...>)  (built, never run by CTest)
function(ov_add_benchmark program)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${program} ${A_SOURCES})
  target_link_libraries(${program} PRIVATE ${A_DEPS} benchmark::benchmark benchmark::benchmark_main)
  if(OV_BENCH_PCH)
    # The headers the benchmarks share, parsed once (bench/CMakeLists.txt).
    set(host ov_bench_pch)
    foreach(source IN LISTS A_SOURCES)
      file(STRINGS ${source} qt_includes REGEX "^#include <Q")
      if(qt_includes)
        set(host ov_bench_pch_qt)
      endif()
    endforeach()
    target_compile_options(${program} PRIVATE -fPIC)
    target_precompile_headers(${program} REUSE_FROM ${host})
  endif()
endfunction()
