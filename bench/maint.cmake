# The maintenance walks (maint_bench.cpp): the statistics, the defragmented
# copy, the integrity check and the optimisation against a raw read and a
# byte copy of the same file. Its small run checks results and prints the
# ratios without judging them.
if(KZM_BUILD_GUI)
  add_executable(maint_bench ${CMAKE_CURRENT_LIST_DIR}/maint_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/benchdb.cpp)
  target_link_libraries(maint_bench PRIVATE kzm_dbadmin kzm_store_fixtures benchmark::benchmark Qt6::Widgets)
  add_dependencies(maint_bench Strovane)
  kzm_warnings(maint_bench)
  if(KZM_BUILD_TESTS)
    add_test(NAME maint_bench_small COMMAND maint_bench --small)
    set_tests_properties(maint_bench_small PROPERTIES LABELS "bench;dbadmin" TIMEOUT 300)
  endif()
endif()
