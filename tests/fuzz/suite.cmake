# Fuzz target of the suite services: text-converter output through the bridge into the RTF reader.
include(${PROJECT_SOURCE_DIR}/tests/suite/toy_converter/toy_converter.cmake)
ov_add_fuzzer(fuzz_converter_output SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_converter_output.cpp DEPS ov_suite ov_formats)
add_dependencies(fuzz_converter_output toy_converter_a)
target_compile_definitions(fuzz_converter_output PRIVATE OV_TOY_CONVERTER_A="$<TARGET_FILE:toy_converter_a>")
