# Fuzz targets of the formula encoder (text to tokens to text to tokens) and the calculator (any
# tokens over a small fixed workbook).
ov_add_fuzzer(fuzz_xls_encoder SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_xls_encoder.cpp DEPS ov_xls_reader)
ov_add_fuzzer(fuzz_xls_calculator SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_xls_calculator.cpp DEPS ov_xls_reader)
