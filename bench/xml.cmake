# The XML reader and tree: reading a localization-shaped text and path lookups among many siblings.
ov_add_benchmark(bench_xml SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/xml_bench.cpp DEPS ov_ui)
