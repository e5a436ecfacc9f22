# Fuzz target of the editor control: outside bytes loaded as "AUTO" into a window-less editor,
# painted, and saved in every format.
ov_add_fuzzer(fuzz_editor_load SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_editor_load.cpp DEPS ov_editor)
# Sequences of keys, clicks, drags, wheel turns, drops and input-method text on a shown editor.
ov_add_fuzzer(fuzz_editor_events SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_editor_events.cpp DEPS ov_editor)
# Bytes offered on the clipboard in each format a paste reads, pasted at three places.
ov_add_fuzzer(fuzz_editor_paste SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_editor_paste.cpp DEPS ov_editor)
# Tool commands of any group, index and kind, combo choices, moves and selections on a full editor.
ov_add_fuzzer(fuzz_editor_commands SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_editor_commands.cpp DEPS ov_editor)
