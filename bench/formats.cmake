# Benchmarks of the format filters: loading and saving a 4 MB plain-text document; loading HTML.
ov_add_benchmark(bench_formats SOURCES ${CMAKE_CURRENT_LIST_DIR}/formats_bench.cpp DEPS ov_formats)
ov_add_benchmark(bench_html SOURCES ${CMAKE_CURRENT_LIST_DIR}/html_bench.cpp DEPS ov_formats)
