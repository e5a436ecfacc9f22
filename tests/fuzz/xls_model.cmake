# Fuzz target of the record reader's handlers: fonts, cell and number formats, palette, shared strings, merged cells.
# Run e.g. fuzz_xls_model -max_total_time=60 corpus_dir
ov_add_fuzzer(fuzz_xls_model SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_xls_model.cpp DEPS ov_xls_reader)
