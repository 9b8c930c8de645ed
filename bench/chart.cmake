# The chart engine's speed (chart_bench.cpp): a bar chart with a legend and
# a pie at 640 x 480 and 1600 x 1200 against plain QPainter drawing of as
# many items. Its small run checks that the pictures are made.
if(KZM_BUILD_GUI AND TARGET kzm_charts)
  add_executable(chart_bench chart_bench.cpp)
  target_link_libraries(chart_bench PRIVATE kzm_charts Qt6::Gui)
  kzm_warnings(chart_bench)
  if(KZM_BUILD_TESTS)
    add_test(NAME chart_bench_small COMMAND chart_bench --small)
    set_tests_properties(chart_bench_small PROPERTIES LABELS "bench;charts" TIMEOUT 60)
  endif()
endif()
