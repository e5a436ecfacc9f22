# The paragraph, borders and insert-table dialogs: each opened, filled and closed over an editor holding a
# document, and the paragraph dialog's Apply over 1,000 to 100,000 selected paragraphs.
ov_add_benchmark(bench_formatting_dialogs SOURCES ${CMAKE_CURRENT_LIST_DIR}/formatting_dialogs_bench.cpp DEPS ov_ui)
target_compile_definitions(bench_formatting_dialogs PRIVATE OV_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data")
# The print preview, document properties and two-string dialogs opened and closed, the preview's
# page change over 10 to 1,000 pages, and the document statistics over 10k to 1M characters.
ov_add_benchmark(bench_preview_stats SOURCES ${CMAKE_CURRENT_LIST_DIR}/preview_stats_bench.cpp DEPS ov_ui)
target_compile_definitions(bench_preview_stats PRIVATE OV_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data")
# The symbol and bullets dialogs opened, filled and closed over an editor holding a fixture.
ov_add_benchmark(bench_symbol_bullet_dialogs SOURCES ${CMAKE_CURRENT_LIST_DIR}/symbol_bullet_dialogs_bench.cpp DEPS ov_ui)
target_compile_definitions(bench_symbol_bullet_dialogs PRIVATE OV_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data")
# The page layout dialog opened, filled, drawn and closed over an editor holding a document.
ov_add_benchmark(bench_page_dialog SOURCES ${CMAKE_CURRENT_LIST_DIR}/page_prop_dlg_bench.cpp DEPS ov_ui)
target_compile_definitions(bench_page_dialog PRIVATE OV_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data")
