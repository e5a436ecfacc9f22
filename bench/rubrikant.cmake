# Benchmarks of rubrikant: opening an .xls workbook into the grid through both readers.
ov_add_benchmark(bench_rubrikant_import SOURCES ${CMAKE_CURRENT_LIST_DIR}/rubrikant_import_bench.cpp DEPS ov_rubrikant_import)
# Undo of a whole workbook in its window.
ov_add_benchmark(bench_rubrikant_undo SOURCES ${CMAKE_CURRENT_LIST_DIR}/rubrikant_undo_bench.cpp DEPS ov_rubrikant)
# A page of the print preview of a 100-page sheet, fitted and painted.
ov_add_benchmark(bench_rubrikant_preview SOURCES ${CMAKE_CURRENT_LIST_DIR}/rubrikant_preview_bench.cpp DEPS ov_rubrikant)
# A find through a whole sheet without a match.
ov_add_benchmark(bench_rubrikant_search SOURCES ${CMAKE_CURRENT_LIST_DIR}/rubrikant_search_bench.cpp DEPS ov_rubrikant)
# The text filter over 65,536 rows and the reordering of 10 sheets of 30,000 cells.
ov_add_benchmark(bench_rubrikant_dialogs SOURCES ${CMAKE_CURRENT_LIST_DIR}/rubrikant_dialogs_bench.cpp DEPS ov_rubrikant)
# A keystroke into a cell of a 300,000-cell workbook window, to the repaint.
ov_add_benchmark(bench_rubrikant_keystroke SOURCES ${CMAKE_CURRENT_LIST_DIR}/rubrikant_keystroke_bench.cpp DEPS ov_rubrikant)
