# The style sheet manager's load path: the sniff of a file's head, then the engine's style sheet
# text or a style collection, into a working editor.
ov_add_fuzzer(fuzz_style_sheet_load SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_style_sheet_load.cpp DEPS ov_ui)
