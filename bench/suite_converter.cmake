# The text-converter bridge: a plug-in import of 1 to 20 MB through the toy plug-in of the suite tests.
include(${PROJECT_SOURCE_DIR}/tests/suite/toy_converter/toy_converter.cmake)
ov_add_benchmark(bench_text_converter SOURCES ${CMAKE_CURRENT_LIST_DIR}/text_converter_bench.cpp DEPS ov_suite)
add_dependencies(bench_text_converter toy_converter_a)
target_compile_definitions(bench_text_converter PRIVATE OV_TOY_CONVERTER_A="$<TARGET_FILE:toy_converter_a>")
