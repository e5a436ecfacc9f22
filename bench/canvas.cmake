# Canvas benchmarks: measuring and drawing text runs on the Qt canvas.
ov_add_benchmark(bench_canvas SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/canvas_bench.cpp DEPS ov_platform_qt)
