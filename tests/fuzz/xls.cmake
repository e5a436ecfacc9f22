# Fuzz targets of the workbook reader: the compound document reader and the record stream.
# Seed them with tests/data/xls (e.g. fuzz_xls_stream -max_total_time=60 corpus_dir tests/data/xls).
ov_add_fuzzer(fuzz_compound_file SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_compound_file.cpp DEPS ov_platform_core)
ov_add_fuzzer(fuzz_xls_stream SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_xls_stream.cpp DEPS ov_xls_reader)
# The whole read into the workbook component; the first input byte chooses a plain file or
# records placed in a compound document.
ov_add_fuzzer(fuzz_xls_workbook SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_xls_workbook.cpp DEPS ov_xls_reader)
