# The rich-text label: a label opened and painted once, as the about box shows it, and a repaint.
ov_add_benchmark(bench_ui SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/label_bench.cpp DEPS ov_ui)
target_compile_definitions(bench_ui PRIVATE OV_PROGRAM_DATA="${PROJECT_SOURCE_DIR}/data")
