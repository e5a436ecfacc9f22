# Benchmarks of the worksheet functions and of recalculation after an edit.
ov_add_benchmark(bench_functions SOURCES ${CMAKE_CURRENT_LIST_DIR}/functions_bench.cpp DEPS ov_grid_core)
