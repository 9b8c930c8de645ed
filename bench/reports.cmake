# The wrapped text layout of the reports (reports_bench.cpp): 5 KB and 20 KB
# paragraphs, with and without blanks, justified, measured on the PDF
# printer surface, against measuring the whole text once. Its small run
# checks the break positions against measuring every rest.
if(KZM_BUILD_GUI AND TARGET kzm_ui)
  add_executable(reports_bench reports_bench.cpp)
  target_link_libraries(reports_bench PRIVATE kzm_ui Qt6::Gui Qt6::PrintSupport)
  kzm_warnings(reports_bench)
  if(KZM_BUILD_TESTS)
    add_test(NAME reports_bench_small COMMAND reports_bench --small)
    set_tests_properties(reports_bench_small PROPERTIES LABELS "bench;reports" TIMEOUT 120)
  endif()
endif()
