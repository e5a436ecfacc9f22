# Whole documents of 1k to 1M paragraphs (plain, styled with lists, tables): loading RTF, the
# full layout and saving RTF, per paragraph.
ov_add_benchmark(bench_document_scale SOURCES ${CMAKE_CURRENT_LIST_DIR}/document_scale_bench.cpp DEPS ov_layout
                 ov_formats)
