# The chart engine's speed (chart_bench.cpp, Google Benchmark): a bar chart
# with a legend and a pie at 640 x 480 and 1600 x 1200 against plain
# QPainter drawing of as many items and their display lists drawn bare;
# chart data gathered from 100,000 records against loading them once. Its
# small run checks that the pictures are made and the gathering's results,
# and judges no time.
if(KZM_BUILD_GUI AND TARGET kzm_charts)
  add_executable(chart_bench chart_bench.cpp benchdb.cpp)
  target_link_libraries(chart_bench PRIVATE kzm_charts kzm_store_fixtures benchmark::benchmark Qt6::Gui)
  add_dependencies(chart_bench Strovane)
  kzm_warnings(chart_bench)
  if(KZM_BUILD_TESTS)
    add_test(NAME chart_bench_small COMMAND chart_bench --small)
    set_tests_properties(chart_bench_small PROPERTIES LABELS "bench;charts" TIMEOUT 60)
  endif()
endif()
