# Benchmarks of the formula encoder (cost per formula text) and the calculator (100,000 formulas
# in row order and from the end of a chain).
ov_add_benchmark(bench_xls_calc SOURCES ${CMAKE_CURRENT_LIST_DIR}/xls_calc_bench.cpp DEPS ov_xls_reader)
