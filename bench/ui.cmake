# The rich-text label: a label opened and painted once, as the about box shows it, and a repaint.
ov_add_benchmark(bench_ui SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/label_bench.cpp DEPS ov_ui)
target_compile_definitions(bench_ui PRIVATE OV_PROGRAM_DATA="${PROJECT_SOURCE_DIR}/data")
# The editor actions: one idle-time update of all 87 actions over a shown editor holding a document.
ov_add_benchmark(bench_editor_actions SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/editor_actions_bench.cpp DEPS ov_ui)
target_compile_definitions(bench_editor_actions PRIVATE OV_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data")
# The formatting tool bar: a caret move updating the six boxes of a tool panel.
ov_add_benchmark(bench_tool_bar SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tool_bar_bench.cpp DEPS ov_ui)
# The formatting dialogs: the tab stops dialog opened, filled and closed, and its OK over 1,000 to
# 100,000 selected paragraphs.
ov_add_benchmark(bench_format_dialogs SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/format_dialogs_bench.cpp DEPS ov_ui)
