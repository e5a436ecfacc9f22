# Fuzz targets of the document model: the routines that read text from outside files and
# the object stream of embedded objects and RTF picture data.
ov_add_fuzzer(fuzz_model_text_routines SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_model_text_routines.cpp DEPS ov_model)
ov_add_fuzzer(fuzz_model_attr_texts SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_model_attr_texts.cpp DEPS ov_model)
ov_add_fuzzer(fuzz_text_obj_description SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_text_obj_description.cpp DEPS ov_model)
ov_add_fuzzer(fuzz_object_stream SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_object_stream.cpp DEPS ov_model)
ov_add_fuzzer(fuzz_rtf_picture_data SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_rtf_picture_data.cpp DEPS ov_model)
