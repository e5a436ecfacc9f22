# Benchmarks of the layout: a full reformat of a long document and the partial reformat that
# typing asks for, on the recording canvas and on the Qt canvas.
ov_add_benchmark(bench_layout SOURCES ${CMAKE_CURRENT_LIST_DIR}/layout_bench.cpp DEPS ov_layout ov_platform_qt)
# Tables and painting: layout of a document with a table on every page, an edit in a cell, one
# page painted into images and a PDF file.
ov_add_benchmark(bench_paint SOURCES ${CMAKE_CURRENT_LIST_DIR}/paint_bench.cpp DEPS ov_layout ov_platform_qt)
# The editor's work per key and per click: a typed character with the partial reformat and the
# caret rectangle, and a hit test, in 100- to 3,000-page documents.
ov_add_benchmark(bench_interaction SOURCES ${CMAKE_CURRENT_LIST_DIR}/interaction_bench.cpp DEPS ov_layout)
# Deep against flat documents: loading HTML and laying it out, per paragraph, at depth 0 and 250.
ov_add_benchmark(bench_deep_tree SOURCES ${CMAKE_CURRENT_LIST_DIR}/deep_tree_bench.cpp DEPS ov_layout ov_formats)
