# Fuzz target of the editor control: outside bytes loaded as "AUTO" into a window-less editor,
# painted, and saved in every format.
ov_add_fuzzer(fuzz_editor_load SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_editor_load.cpp DEPS ov_editor)
