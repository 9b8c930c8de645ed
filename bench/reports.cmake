# The wrapped text layout of the reports (reports_bench.cpp): 5 KB and 20 KB
# paragraphs, with and without blanks, justified, measured on the PDF
# printer surface, against measuring the whole text once. Its small run
# checks the break positions against measuring every rest. Then the area
# editor's full redraw against QPainter drawing as many boxes and texts.
if(KZM_BUILD_GUI AND TARGET kzm_reports)
  add_executable(reports_bench reports_bench.cpp)
  target_link_libraries(reports_bench PRIVATE kzm_reports kzm_test_paths Qt6::Widgets Qt6::PrintSupport)
  kzm_warnings(reports_bench)
  if(KZM_BUILD_TESTS)
    add_test(NAME reports_bench_small COMMAND reports_bench --small)
    set_tests_properties(reports_bench_small PROPERTIES LABELS "bench;reports" TIMEOUT 120
      ENVIRONMENT "KZM_SOURCE_DIR=${PROJECT_SOURCE_DIR};KZM_BUILD_DIR=${CMAKE_BINARY_DIR}")
  endif()
endif()

# A whole print run (reportrun_bench.cpp): 20,000 generated records through
# a grouped, sorted report of eleven items, collection to pagination (PB1)
# and 500 pages into a PDF (PB2), against loading the same records and
# reading the same fields. Its small run checks the run's results only.
if(KZM_BUILD_GUI AND TARGET kzm_reports)
  add_executable(reportrun_bench reportrun_bench.cpp)
  target_link_libraries(reportrun_bench PRIVATE kzm_reports kzm_test_paths Qt6::Widgets Qt6::PrintSupport)
  add_dependencies(reportrun_bench Strovane)
  kzm_warnings(reportrun_bench)
  if(KZM_BUILD_TESTS)
    add_test(NAME reportrun_bench_small COMMAND reportrun_bench --small)
    set_tests_properties(reportrun_bench_small PROPERTIES LABELS "bench;reports" TIMEOUT 120
      ENVIRONMENT "KZM_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
  endif()
endif()
