# Benchmarks of grid/core: filling a workbook cell by cell, snapshots, painting a screen.
ov_add_benchmark(bench_grid SOURCES ${CMAKE_CURRENT_LIST_DIR}/grid_bench.cpp DEPS ov_grid_core)
