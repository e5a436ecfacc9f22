# Fuzz target of the record model and its import adapter: bytes as a compound document or a bare
# workbook stream, then every read operation on every sheet.
# Seed it with tests/data/xls (e.g. fuzz_xls_record_model -max_total_time=60 corpus_dir tests/data/xls).
ov_add_fuzzer(fuzz_xls_record_model SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_xls_record_model.cpp DEPS ov_xls_adapter)
# The record model's writer: load, write back, load again; the two loads must agree.
ov_add_fuzzer(fuzz_xls_record_roundtrip SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_xls_record_roundtrip.cpp DEPS ov_xls_adapter)
# Edits on any loaded workbook (rows, sheets, notes, formats): what is written must load again.
ov_add_fuzzer(fuzz_xls_record_edit SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_xls_record_edit.cpp DEPS ov_xls_adapter)
