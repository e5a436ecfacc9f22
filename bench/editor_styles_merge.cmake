# Paragraph-style files of 100 to 10,000 styles read and written in both forms; mail merge of
# every record of a 1,000 and a 10,000 record table into a full editor.
ov_add_benchmark(bench_style_files SOURCES ${CMAKE_CURRENT_LIST_DIR}/style_files_bench.cpp DEPS ov_editor)
ov_add_benchmark(bench_mail_merge SOURCES ${CMAKE_CURRENT_LIST_DIR}/mail_merge_bench.cpp DEPS ov_editor)
