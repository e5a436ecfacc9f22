# Benchmarks of the document model: the character attribute cache, the paragraph tree,
# paragraph editing (typing at random places, splitting and joining), attribute reads and
# deep copies.
ov_add_benchmark(bench_model SOURCES ${CMAKE_CURRENT_LIST_DIR}/model_bench.cpp
                 ${CMAKE_CURRENT_LIST_DIR}/paragraph_edit_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/attr_read_bench.cpp
                 DEPS ov_model)
