# Fuzz target of rubrikant: a workbook read by both readers and imported into the grid.
ov_add_fuzzer(fuzz_rubrikant_import
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_rubrikant_import.cpp ${PROJECT_SOURCE_DIR}/tests/grid/core/grid_book_fake.cpp
  DEPS ov_rubrikant_import)

# Fuzz target of the readers of Rubrikant's data files ("Formulas.dat"); the first byte picks the
# reader.
ov_add_fuzzer(fuzz_rubrikant_data_files
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_rubrikant_data_files.cpp
  DEPS ov_rubrikant_data)
