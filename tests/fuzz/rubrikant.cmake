# Fuzz target of rubrikant: a workbook read by both readers and imported into the grid.
ov_add_fuzzer(fuzz_rubrikant_import
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_rubrikant_import.cpp ${PROJECT_SOURCE_DIR}/tests/grid/core/grid_book_fake.cpp
  DEPS ov_rubrikant_import)
# The dictionary of the grid's dialogs, read from its file's bytes.
ov_add_fuzzer(fuzz_rubrikant_ocxdict
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_rubrikant_ocxdict.cpp ${PROJECT_SOURCE_DIR}/rubrikant/ocx_dict.cpp
  DEPS ov_platform_core)
