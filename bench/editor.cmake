# The editor control: a 5 MB RTF file to the first painted screen, page-down with its paint in
# long documents, and an unchanged full-HD repaint.
ov_add_benchmark(bench_editor SOURCES ${CMAKE_CURRENT_LIST_DIR}/editor_bench.cpp DEPS ov_editor)
# A typed key and a selecting mouse move with their repaint in long documents; copy and paste of
# 100 pages per clipboard format.
ov_add_benchmark(bench_editor_input SOURCES ${CMAKE_CURRENT_LIST_DIR}/editor_input_bench.cpp DEPS ov_editor)
# One Replace All press in documents of 1,000 to 100,000 paragraphs.
ov_add_benchmark(bench_find_replace SOURCES ${CMAKE_CURRENT_LIST_DIR}/find_replace_bench.cpp DEPS ov_editor)
