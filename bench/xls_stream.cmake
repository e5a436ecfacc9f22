# Benchmarks of the workbook reader's record stream: opening and reading a large workbook.
ov_add_benchmark(bench_xls_stream SOURCES ${CMAKE_CURRENT_LIST_DIR}/xls_stream_bench.cpp DEPS ov_xls_reader)
