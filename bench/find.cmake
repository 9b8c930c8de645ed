# The find window's search (find_bench.cpp): the narrowed and the full find
# over 100,000 records of 20 text fields against a plain scan of the cached
# records, and replacing against loading, changing and saving directly. Its
# small run (2,000 records) checks that the finds and the scan list the same
# records and times nothing.
if(KZM_BUILD_GUI)
  add_executable(find_bench find_bench.cpp benchdb.cpp)
  target_link_libraries(find_bench PRIVATE kzm_queries kzm_store_fixtures benchmark::benchmark Qt6::Widgets)
  add_dependencies(find_bench Strovane)
  kzm_warnings(find_bench)
  if(KZM_BUILD_TESTS)
    add_test(NAME find_bench_small COMMAND find_bench --small)
    set_tests_properties(find_bench_small PROPERTIES LABELS "bench;queries" TIMEOUT 120)
  endif()
endif()
