# The one-style dialog and the style sheet manager: each opened, filled and closed over an editor
# holding the styles fixture, and the manager's list filled and selected in with 100 to 10,000 styles.
ov_add_benchmark(bench_style_dialogs SOURCES ${CMAKE_CURRENT_LIST_DIR}/style_dialogs_bench.cpp DEPS ov_ui)
target_compile_definitions(bench_style_dialogs PRIVATE OV_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data")
