# The paragraph and insert-table dialogs: each opened, filled and closed over an editor holding a
# document, and the paragraph dialog's Apply over 1,000 to 100,000 selected paragraphs.
ov_add_benchmark(bench_formatting_dialogs SOURCES ${CMAKE_CURRENT_LIST_DIR}/formatting_dialogs_bench.cpp DEPS ov_ui)
target_compile_definitions(bench_formatting_dialogs PRIVATE OV_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data")
# The page layout dialog opened, filled, drawn and closed over an editor holding a document.
ov_add_benchmark(bench_page_dialog SOURCES ${CMAKE_CURRENT_LIST_DIR}/page_prop_dlg_bench.cpp DEPS ov_ui)
target_compile_definitions(bench_page_dialog PRIVATE OV_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data")
