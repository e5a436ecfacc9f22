# Benchmarks of the document model: the character attribute cache, the paragraph tree,
# paragraph editing (typing at random places, splitting and joining), attribute reads and
# deep copies, automatic table column widths, caret steps, selection formatting, walks made per
# child or per block.
ov_add_benchmark(bench_model SOURCES ${CMAKE_CURRENT_LIST_DIR}/model_bench.cpp
                 ${CMAKE_CURRENT_LIST_DIR}/paragraph_edit_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/attr_read_bench.cpp
                 ${CMAKE_CURRENT_LIST_DIR}/table_widths_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/cursor_bench.cpp
                 ${CMAKE_CURRENT_LIST_DIR}/selection_format_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/tree_walks_bench.cpp
                 DEPS ov_model)
# Editing a large document: typing with undo, searching, a mail merge.
ov_add_benchmark(bench_editing SOURCES ${CMAKE_CURRENT_LIST_DIR}/editing_bench.cpp DEPS ov_model)
# Object streams of large pictures and their decoding.
find_package(ZLIB REQUIRED)
ov_add_benchmark(bench_object_stream SOURCES ${CMAKE_CURRENT_LIST_DIR}/object_stream_bench.cpp DEPS ov_model ZLIB::ZLIB)
