# Opening a folder of 100,000 records in the main window (folder_bench.cpp)
# against the bare grid work of the same screen. Its small run (10,000
# records) checks the opened folder and times nothing.
if(KZM_BUILD_GUI)
  add_executable(folder_bench folder_bench.cpp benchdb.cpp)
  target_link_libraries(folder_bench PRIVATE kzm_queries kzm_views kzm_store_fixtures benchmark::benchmark Qt6::Widgets)
  add_dependencies(folder_bench Strovane)
  kzm_warnings(folder_bench)
  if(KZM_BUILD_TESTS)
    add_test(NAME folder_bench_small COMMAND folder_bench --small)
    set_tests_properties(folder_bench_small PROPERTIES LABELS "bench;views" TIMEOUT 120)
  endif()
endif()
