# Fuzz targets of platform/core: UTF-8 decoding and INI file parsing.
ov_add_fuzzer(fuzz_utf8 SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_utf8.cpp DEPS ov_platform_core)
ov_add_fuzzer(fuzz_ini SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_ini.cpp DEPS ov_platform_core)
