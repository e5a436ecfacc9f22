# Fuzz targets of grid/core: .vts and tab-separated text files, typed input and number formats,
# formulas calculated and moved.
ov_add_fuzzer(fuzz_grid_files SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_grid_files.cpp DEPS ov_grid_core)
ov_add_fuzzer(fuzz_grid_entry SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_grid_entry.cpp DEPS ov_grid_core)
ov_add_fuzzer(fuzz_grid_formulas SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_grid_formulas.cpp DEPS ov_grid_core)
