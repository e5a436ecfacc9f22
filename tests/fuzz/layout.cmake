# Fuzz targets of the layout: documents made from the bytes laid out fully and partially, and
# the field texts of any name, source, switches and date format; key, typing and mouse sequences,
# also in a body laid out in steps.
ov_add_fuzzer(fuzz_layout SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_layout.cpp DEPS ov_layout)
ov_add_fuzzer(fuzz_field_texts SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_field_texts.cpp DEPS ov_layout)
ov_add_fuzzer(fuzz_input_sequence SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_input_sequence.cpp DEPS ov_layout)
ov_add_fuzzer(fuzz_input_steps SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_input_steps.cpp DEPS ov_layout)
