# Fuzz target of the editor control: outside bytes loaded as "AUTO" into a window-less editor,
# painted, and saved in every format.
ov_add_fuzzer(fuzz_editor_load SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_editor_load.cpp DEPS ov_editor)
# Sequences of keys, clicks, drags, wheel turns, drops and input-method text on a shown editor.
ov_add_fuzzer(fuzz_editor_events SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_editor_events.cpp DEPS ov_editor)
# Keys, typing, clicks and changes of record on a letter of merge fields, then undo and redo of all.
ov_add_fuzzer(fuzz_merge_undo SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_merge_undo.cpp DEPS ov_editor)
# Bytes offered on the clipboard in each format a paste reads, pasted at three places.
ov_add_fuzzer(fuzz_editor_paste SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_editor_paste.cpp DEPS ov_editor)
# Tool commands of any group, index and kind, combo choices, moves and selections on a full editor.
ov_add_fuzzer(fuzz_editor_commands SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_editor_commands.cpp DEPS ov_editor)
# Table commands on a table made in the editor, then saved as RTF and read back to what RTF holds.
ov_add_fuzzer(fuzz_table_commands SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_table_commands.cpp
  ${PROJECT_SOURCE_DIR}/tests/engine/model/document_dump.cpp DEPS ov_editor)
# Text typed or pasted into a value edit in every unit: read, stepped and shown again.
ov_add_fuzzer(fuzz_value_edit_text SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_value_edit_text.cpp DEPS ov_editor)
# Paragraph-style files in both forms, applied to a document and written again.
ov_add_fuzzer(fuzz_style_file SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_style_file.cpp DEPS ov_editor)
# The page list typed for printing ("3,1-2,7-5"); the reader alone, without the editor.
ov_add_fuzzer(fuzz_page_list SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_page_list.cpp
  ${PROJECT_SOURCE_DIR}/engine/editor/page_list.cpp DEPS ov_platform_core)
