# Benchmark of the formula engine: formula texts of 10,000 to 100,000 cells.
ov_add_benchmark(bench_xls_formula SOURCES ${CMAKE_CURRENT_LIST_DIR}/xls_formula_bench.cpp DEPS ov_xls_reader)
