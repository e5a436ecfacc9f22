# Benchmark of the clipboard adapter: copy and paste of 10 MB of text and of HTML, in MB/s.
ov_add_benchmark(bench_clipboard SOURCES ${CMAKE_CURRENT_LIST_DIR}/clipboard_bench.cpp DEPS ov_platform_qt)
