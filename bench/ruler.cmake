# The rulers: rebuilding the horizontal ruler's marks in a wide table row with many tab stops, and
# one paint of each ruler.
ov_add_benchmark(bench_ruler SOURCES ${CMAKE_CURRENT_LIST_DIR}/ruler_bench.cpp DEPS ov_editor)
