# Picture benchmarks: decoding BMP, JPEG, PNG and GIF per megapixel, compressing JPEG, playing a metafile.
ov_add_benchmark(bench_pictures SOURCES ${CMAKE_CURRENT_LIST_DIR}/picture_bench.cpp DEPS ov_platform_gfx PNG::PNG GIF::GIF)
target_compile_definitions(bench_pictures PRIVATE OV_BENCH_DATA="${PROJECT_SOURCE_DIR}/tests/data")
# Ten 16384 x 16384 pictures shown at one inch: the document opened and its first page painted.
ov_add_benchmark(bench_huge_pictures SOURCES ${CMAKE_CURRENT_LIST_DIR}/huge_pictures_bench.cpp
                 DEPS ov_formats ov_layout ov_platform_qt ZLIB::ZLIB)
