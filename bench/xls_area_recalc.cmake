# Benchmark of the grid's recalculation after an edit when formulas read areas.
ov_add_benchmark(bench_xls_area_recalc SOURCES ${CMAKE_CURRENT_LIST_DIR}/xls_area_recalc_bench.cpp DEPS ov_grid_core)
