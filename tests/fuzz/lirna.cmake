# Fuzz target of Lirna's document opening: bytes as a file through the fallbacks, the repairs
# after loading and the search for links.
ov_add_fuzzer(fuzz_lirna_open SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_lirna_open.cpp DEPS ov_lirna)
# Fuzz target of the search in files: a query and a text cut from the bytes, parsed and matched.
ov_add_fuzzer(fuzz_find_query SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_find_query.cpp DEPS ov_lirna_query)
