# Bulk paths against the store's batch work (bulk_bench.cpp): find and
# replace over 50,000 of 100,000 records, a parser run of 100,000 blocks and
# the record restore of 10,000 records, each against the store's batch
# rewrite or create of the same records. Its small run checks the records
# each path wrote and times nothing.
if(KZM_BUILD_GUI)
  add_executable(bulk_bench bulk_bench.cpp benchdb.cpp)
  target_link_libraries(bulk_bench PRIVATE kzm_parsers kzm_dbadmin kzm_queries kzm_store_fixtures
    benchmark::benchmark Qt6::Widgets)
  add_dependencies(bulk_bench Strovane)
  kzm_warnings(bulk_bench)
  if(KZM_BUILD_TESTS)
    add_test(NAME bulk_bench_small COMMAND bulk_bench --small)
    set_tests_properties(bulk_bench_small PROPERTIES LABELS "bench;parsers;queries;dbadmin" TIMEOUT 300)
  endif()
endif()
