# The editor control: a 5 MB RTF file to the first painted screen, page-down with its paint in
# long documents, and an unchanged full-HD repaint.
ov_add_benchmark(bench_editor SOURCES ${CMAKE_CURRENT_LIST_DIR}/editor_bench.cpp DEPS ov_editor)
# A typed key and a selecting mouse move with their repaint in long documents; copy and paste of
# 100 pages per clipboard format.
ov_add_benchmark(bench_editor_input SOURCES ${CMAKE_CURRENT_LIST_DIR}/editor_input_bench.cpp DEPS ov_editor)
# The gutter with line numbers: one screen's paint and a typed key, in 1,000 to 100,000 paragraphs.
ov_add_benchmark(bench_gutter SOURCES ${CMAKE_CURRENT_LIST_DIR}/gutter_bench.cpp DEPS ov_editor)
# Printing a document of 10 to 200 text pages to the PDF printer.
ov_add_benchmark(bench_print SOURCES ${CMAKE_CURRENT_LIST_DIR}/print_bench.cpp DEPS ov_editor)
# The full editor: the state refresh after a command on a collapsed cursor, and bold over a
# selection, in documents of 1,000 to 100,000 paragraphs.
ov_add_benchmark(bench_rich_text SOURCES ${CMAKE_CURRENT_LIST_DIR}/rich_text_bench.cpp DEPS ov_editor)
# One Replace All press in documents of 1,000 to 100,000 paragraphs.
ov_add_benchmark(bench_find_replace SOURCES ${CMAKE_CURRENT_LIST_DIR}/find_replace_bench.cpp DEPS ov_editor)
