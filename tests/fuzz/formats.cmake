# Fuzz targets of the format filters: the tag scanner, UTF-8 recognition, the text readers, the CSS parser
# with its mappings, the HTML reader, the RTF reader and the native reader over outside bytes; the
# RTF writer on what the reader made of them.
ov_add_fuzzer(fuzz_tag_scanner SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_tag_scanner.cpp DEPS ov_formats)
ov_add_fuzzer(fuzz_text_readers SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_text_readers.cpp DEPS ov_formats)
ov_add_fuzzer(fuzz_css_parser SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_css_parser.cpp DEPS ov_formats)
ov_add_fuzzer(fuzz_html_reader SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_html_reader.cpp DEPS ov_formats)
ov_add_fuzzer(fuzz_rtf_reader SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_rtf_reader.cpp DEPS ov_formats)
ov_add_fuzzer(fuzz_native_reader SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_native_reader.cpp DEPS ov_formats)
ov_add_fuzzer(fuzz_rtf_writer SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_rtf_writer.cpp DEPS ov_formats)
