# Fuzz targets of the workbook reader: the compound document reader and the record stream.
# Seed them with tests/data/xls (e.g. fuzz_xls_stream -max_total_time=60 corpus_dir tests/data/xls).
ov_add_fuzzer(fuzz_compound_file SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_compound_file.cpp DEPS ov_platform_core)
ov_add_fuzzer(fuzz_xls_stream SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_xls_stream.cpp DEPS ov_xls_reader)
# The whole read into the workbook component; the first input byte chooses a plain file or
# records placed in a compound document.
ov_add_fuzzer(fuzz_xls_workbook SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_xls_workbook.cpp DEPS ov_xls_reader)
# The parsers of validation, hyperlink and conditional-format records; the first byte picks one.
ov_add_fuzzer(fuzz_xls_sheet_records SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_xls_sheet_records.cpp DEPS ov_xls_reader)
# The drawing layer: the drawing group with its picture store (raw DggContainer bytes), a sheet's
# drawing with its OBJ, TXO, NOTE and chart records, and a chart substream's record tree.
ov_add_fuzzer(fuzz_xls_drawing_group SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_xls_drawing_group.cpp DEPS ov_xls_reader)
ov_add_fuzzer(fuzz_xls_sheet_drawing SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_xls_sheet_drawing.cpp DEPS ov_xls_reader)
ov_add_fuzzer(fuzz_xls_chart_records SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_xls_chart_records.cpp DEPS ov_xls_reader)
# The chart model over a chart substream's record tree: every getter, a few setters.
ov_add_fuzzer(fuzz_xls_chart_model SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_xls_chart_model.cpp DEPS ov_xls_reader)
