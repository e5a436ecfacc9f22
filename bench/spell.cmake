# Benchmarks of the spelling library on the full dictionary (scripts/make-dictionary builds it).
ov_add_benchmark(bench_spell SOURCES ${CMAKE_CURRENT_LIST_DIR}/spell_bench.cpp DEPS ov_lirna_spell)
target_compile_definitions(bench_spell PRIVATE OV_SOURCE_DATA="${PROJECT_SOURCE_DIR}/data"
                                              OV_WORD_LIST="/usr/share/dict/polish")
