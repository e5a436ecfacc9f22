# Benchmarks of the workbook reader: a 20 MB workbook of the usual shape read record by record, the
# whole read of 5 to 22 MB workbooks from disk with every cell's value, the worst-case shared string
# table, adding strings.
ov_add_benchmark(bench_xls_workbook SOURCES ${CMAKE_CURRENT_LIST_DIR}/xls_workbook_bench.cpp DEPS ov_xls_reader)
ov_add_benchmark(bench_shared_strings SOURCES ${CMAKE_CURRENT_LIST_DIR}/shared_strings_bench.cpp DEPS ov_xls_reader)
