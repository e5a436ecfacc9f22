# Lirna: a 5 MB RTF opened through the main window's opening path to its first painted page, its
# autosave, and both per page in 100- to 3,000-page documents.
ov_add_benchmark(bench_lirna SOURCES ${CMAKE_CURRENT_LIST_DIR}/lirna_bench.cpp DEPS ov_lirna)
# Lirna's search in files over 1,000 RTF and text files (10 MB) in a fresh process.
ov_add_benchmark(bench_file_finder SOURCES ${CMAKE_CURRENT_LIST_DIR}/file_finder_bench.cpp DEPS ov_lirna)
