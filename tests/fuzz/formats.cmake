# Fuzz targets of the format filters: the tag scanner and UTF-8 recognition over outside bytes.
ov_add_fuzzer(fuzz_tag_scanner SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_tag_scanner.cpp DEPS ov_formats)
