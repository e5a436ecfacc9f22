# Benchmarks of the format filters: loading and saving a 4 MB plain-text document; loading HTML;
# loading RTF documents of 0.5 to 10 MB and hostile RTF; saving and loading the native format at 1 to 16 MB;
# saving RTF of 0.65 to 65 MB.
ov_add_benchmark(bench_formats SOURCES ${CMAKE_CURRENT_LIST_DIR}/formats_bench.cpp DEPS ov_formats)
ov_add_benchmark(bench_html SOURCES ${CMAKE_CURRENT_LIST_DIR}/html_bench.cpp DEPS ov_formats)
ov_add_benchmark(bench_rtf_reader SOURCES ${CMAKE_CURRENT_LIST_DIR}/rtf_reader_bench.cpp DEPS ov_formats)
# The document of LibreOffice's shape repeats the body of a fixture it wrote.
target_compile_definitions(bench_rtf_reader PRIVATE OV_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data")
# The fresh process that the cold benchmarks of bench_html and bench_rtf_reader start for each open.
add_executable(bench_cold_load ${CMAKE_CURRENT_LIST_DIR}/cold_load.cpp)
target_link_libraries(bench_cold_load PRIVATE ov_formats)
add_dependencies(bench_html bench_cold_load)
add_dependencies(bench_rtf_reader bench_cold_load)
ov_add_benchmark(bench_native SOURCES ${CMAKE_CURRENT_LIST_DIR}/native_bench.cpp DEPS ov_formats)
ov_add_benchmark(bench_rtf_writer SOURCES ${CMAKE_CURRENT_LIST_DIR}/rtf_writer_bench.cpp DEPS ov_formats)
