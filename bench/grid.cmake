# Benchmarks of grid/core: filling a workbook cell by cell, snapshots, painting a screen, opening a
# text file.
ov_add_benchmark(bench_grid SOURCES ${CMAKE_CURRENT_LIST_DIR}/grid_bench.cpp DEPS ov_grid_core)
# The fresh process that bench_grid's cold open starts for each open.
add_executable(bench_grid_cold_load ${CMAKE_CURRENT_LIST_DIR}/grid_cold_load.cpp)
target_link_libraries(bench_grid_cold_load PRIVATE ov_grid_core)
add_dependencies(bench_grid bench_grid_cold_load)
