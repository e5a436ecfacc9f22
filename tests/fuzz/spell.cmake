# Fuzz target of the spelling library: dictionary files of any content, loaded and searched.
ov_add_fuzzer(fuzz_spell_dictionary SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_spell_dictionary.cpp DEPS ov_lirna_spell)
