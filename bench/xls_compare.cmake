# Not a benchmark: the reader's and the record model's side of bench/xls-compare.sh, which sets
# them beside independent readers on real files (run by hand, never by tests or CI).
add_executable(xls_compare_dump ${CMAKE_CURRENT_LIST_DIR}/xls_compare_dump.cpp)
target_link_libraries(xls_compare_dump PRIVATE ov_xls_reader ov_xls_adapter)
