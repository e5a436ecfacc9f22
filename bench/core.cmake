# Benchmarks of platform/core: code-page conversion of large Polish texts.
ov_add_benchmark(bench_code_page SOURCES ${CMAKE_CURRENT_LIST_DIR}/code_page_bench.cpp DEPS ov_platform_core)
