# Benchmarks of the layout: a full reformat of a long document and the partial reformat that
# typing asks for, on the recording canvas and on the Qt canvas.
ov_add_benchmark(bench_layout SOURCES ${CMAKE_CURRENT_LIST_DIR}/layout_bench.cpp DEPS ov_layout ov_platform_qt)
