# Fuzz targets of the formula engine: token arrays of any version (decoder, shared-formula
# conversion, constant-data size) and the name and external-reference records.
ov_add_fuzzer(fuzz_xls_formula SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_xls_formula.cpp DEPS ov_xls_reader)
ov_add_fuzzer(fuzz_xls_names SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_xls_names.cpp DEPS ov_xls_reader)
