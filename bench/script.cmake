# The script interpreter benchmark (script_bench.cpp): a million-step loop
# against the same loop in python3. Its small run (--small) is a test: it
# checks the loop's results and times nothing.
add_executable(script_bench ${CMAKE_CURRENT_LIST_DIR}/script_bench.cpp)
target_link_libraries(script_bench PRIVATE kzm_script benchmark::benchmark)
kzm_warnings(script_bench)

if(KZM_BUILD_TESTS)
  add_test(NAME script_bench_small COMMAND script_bench --small)
  set_tests_properties(script_bench_small PROPERTIES LABELS "bench;integration" TIMEOUT 300)
endif()
