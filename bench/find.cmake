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

# Find from a network client (netfind_bench.cpp): a folder of 1,000,000
# records searched on the sharing copy and from a client connected to it
# on 127.0.0.1 (the bench starts itself again as the sharing copy). Its
# small run (2,000 records) checks that the client lists what the server's
# walk lists and times nothing.
if(KZM_BUILD_GUI AND KZM_BUILD_TESTS)
  add_executable(netfind_bench netfind_bench.cpp benchdb.cpp)
  target_link_libraries(netfind_bench PRIVATE kzm_startup kzm_store_fixtures kzm_test_persist kzm_test_support
                        benchmark::benchmark Qt6::Widgets)
  add_dependencies(netfind_bench Strovane)
  kzm_warnings(netfind_bench)
  add_test(NAME netfind_bench_small COMMAND netfind_bench --small)
  set_tests_properties(netfind_bench_small PROPERTIES LABELS "bench;net" TIMEOUT 300
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;KZM_SOURCE_DIR=${PROJECT_SOURCE_DIR};KZM_BUILD_DIR=${CMAKE_BINARY_DIR}")
endif()
