# Benchmarks of the layout: a full reformat of a long document and the partial reformat that
# typing asks for, on the recording canvas and on the Qt canvas.
ov_add_benchmark(bench_layout SOURCES ${CMAKE_CURRENT_LIST_DIR}/layout_bench.cpp DEPS ov_layout ov_platform_qt)
# Tables and painting: layout of a document with a table on every page, an edit in a cell, one
# page painted into images and a PDF file.
ov_add_benchmark(bench_paint SOURCES ${CMAKE_CURRENT_LIST_DIR}/paint_bench.cpp DEPS ov_layout ov_platform_qt)
# ov_render: a document laid out on the Qt canvas and written as PNG pages, a PDF file and the
# page dump, for looking at (not a benchmark). The tests run its PDF check on a three-page
# document: pdftotext must find every page and every word where the layout put it.
add_executable(ov_render ${CMAKE_CURRENT_LIST_DIR}/ov_render.cpp)
target_link_libraries(ov_render PRIVATE ov_formats ov_layout ov_platform_qt)
# The editor's work per key and per click: a typed character with the partial reformat and the
# caret rectangle, and a hit test, in 100- to 3,000-page documents.
ov_add_benchmark(bench_interaction SOURCES ${CMAKE_CURRENT_LIST_DIR}/interaction_bench.cpp DEPS ov_layout)
if(OV_TESTS)
  # Pages painted through the Qt canvas compared with the reference images in
  # tests/data/layout/png.
  ov_add_test(test_paint_png SOURCES ${CMAKE_CURRENT_LIST_DIR}/paint_png_test.cpp DEPS ov_layout ov_platform_qt)
  add_test(NAME render_three_page_pdf
           COMMAND ov_render --check-pdf --expect-pages 3 ${PROJECT_SOURCE_DIR}/tests/data/layout/three_pages.rtf
                   ${CMAKE_CURRENT_BINARY_DIR}/render_three_pages)
  # Centred and right-aligned text of body, cells and header, as LibreOffice wrote it: the check
  # places each line's first word by the line's free space.
  add_test(NAME render_aligned_pdf
           COMMAND ov_render --check-pdf --expect-pages 1 ${PROJECT_SOURCE_DIR}/tests/data/layout/pages/lo_aligned.rtf
                   ${CMAKE_CURRENT_BINARY_DIR}/render_aligned)
  set_tests_properties(render_three_page_pdf render_aligned_pdf PROPERTIES ENVIRONMENT
    "QT_QPA_PLATFORM=offscreen;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/scripts/lsan.supp:print_suppressions=0")
  # Words that end in a no-break or ideographic space, Windows-1252 codes, dashes and a bullet:
  # the check finds them as a PDF reader gives them.
  add_test(NAME render_pdf_text
           COMMAND ov_render --check-pdf --expect-pages 1 ${PROJECT_SOURCE_DIR}/tests/data/layout/pdf_text.rtf
                   ${CMAKE_CURRENT_BINARY_DIR}/render_pdf_text)
  set_tests_properties(render_pdf_text PROPERTIES ENVIRONMENT
    "QT_QPA_PLATFORM=offscreen;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/scripts/lsan.supp:print_suppressions=0")
endif()
