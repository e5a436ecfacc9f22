# Benchmarks of the workbook model: reading a 20 MB shared string table, adding strings.
ov_add_benchmark(bench_shared_strings SOURCES ${CMAKE_CURRENT_LIST_DIR}/shared_strings_bench.cpp DEPS ov_xls_reader)
