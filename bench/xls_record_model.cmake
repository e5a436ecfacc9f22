# Benchmark of the record model and its import adapter: opening a 20 MB workbook and reading every cell.
ov_add_benchmark(bench_xls_record_model SOURCES ${CMAKE_CURRENT_LIST_DIR}/xls_record_model_bench.cpp DEPS ov_xls_adapter)
