# The toy text-converter plug-ins (two builds of one source, so that two can list the same
# extension) and a library that is no plug-in; the suite tests and the import benchmark load them.
if(NOT TARGET toy_converter_a)
  foreach(name IN ITEMS a b)
    string(TOUPPER ${name} upper)
    add_library(toy_converter_${name} MODULE ${CMAKE_CURRENT_LIST_DIR}/toy_converter.c)
    target_include_directories(toy_converter_${name} PRIVATE ${PROJECT_SOURCE_DIR})
    target_compile_definitions(toy_converter_${name} PRIVATE TOY_NAME="${upper}")
    if(OV_FUZZ)
      # The bridge unloads a plug-in after each conversion: coverage counters of its own would
      # be read by the fuzzer after they are gone. The plug-in stands for an outside program.
      target_compile_options(toy_converter_${name} PRIVATE -fno-sanitize=fuzzer-no-link)
    endif()
  endforeach()
  add_library(not_a_converter MODULE ${CMAKE_CURRENT_LIST_DIR}/not_a_converter.c)
endif()
