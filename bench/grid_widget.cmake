# Benchmark of the grid widget: painting a full-HD screen of sheets of growing size.
ov_add_benchmark(bench_grid_widget SOURCES ${CMAKE_CURRENT_LIST_DIR}/grid_widget_bench.cpp DEPS ov_grid_widget)
# The grid widget's copy and paste of 100,000 cells.
ov_add_benchmark(bench_grid_clipboard SOURCES ${CMAKE_CURRENT_LIST_DIR}/grid_clipboard_bench.cpp DEPS ov_grid_widget)
