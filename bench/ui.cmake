# The rich-text label: a label opened and painted once, as the about box shows it, and a repaint.
ov_add_benchmark(bench_ui SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/label_bench.cpp DEPS ov_ui)
target_compile_definitions(bench_ui PRIVATE OV_PROGRAM_DATA="${PROJECT_SOURCE_DIR}/data")

# The formatting tool bar: a caret move updating the six boxes of a tool panel.
ov_add_benchmark(bench_tool_bar SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tool_bar_bench.cpp DEPS ov_ui)
