# Fuzz targets of engine/ui: the XML reader and writer.
ov_add_fuzzer(fuzz_xml SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_xml.cpp DEPS ov_ui)
