# Benchmarks of the format filters: loading and saving a 4 MB plain-text document.
ov_add_benchmark(bench_formats SOURCES ${CMAKE_CURRENT_LIST_DIR}/formats_bench.cpp DEPS ov_formats)
