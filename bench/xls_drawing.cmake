# Benchmarks of the workbook reader's drawing layer: a picture store of 1,000 pictures (40 MB) with
# their MD4 identities, and sheets of 1,000 and 10,000 notes.
ov_add_benchmark(bench_xls_drawing SOURCES ${CMAKE_CURRENT_LIST_DIR}/xls_drawing_bench.cpp DEPS ov_xls_reader)
