# Benchmarks of the document model: the character attribute cache and the paragraph tree.
ov_add_benchmark(bench_model SOURCES ${CMAKE_CURRENT_LIST_DIR}/model_bench.cpp DEPS ov_model)
