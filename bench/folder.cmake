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

# A click on a column heading of the main window's list of 1,000,000
# clients, on the click's own path, and a query over them, against SQLite's
# ORDER BY and WHERE ... ORDER BY of the same rows (clicksort_bench.cpp). Its
# small run (2,000 clients) checks the sorted lists and times nothing.
if(KZM_BUILD_GUI)
  add_executable(clicksort_bench clicksort_bench.cpp benchclients.cpp benchdb.cpp)
  target_link_libraries(clicksort_bench PRIVATE kzm_startup kzm_store_fixtures kzm_test_persist kzm_test_support
                        benchmark::benchmark Qt6::Widgets SQLite::SQLite3)
  add_dependencies(clicksort_bench Strovane)
  kzm_warnings(clicksort_bench)
  if(KZM_BUILD_TESTS)
    add_test(NAME clicksort_bench_small COMMAND clicksort_bench --small)
    set_tests_properties(clicksort_bench_small PROPERTIES LABELS "bench;views" TIMEOUT 300
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;KZM_SOURCE_DIR=${PROJECT_SOURCE_DIR};KZM_BUILD_DIR=${CMAKE_BINARY_DIR}")
  endif()
endif()

# The user's wait (userwait_bench.cpp): real mouse clicks on a heading of a
# list of 1,000,000 clients, on a stored query in the Reports menu and on
# Find's Start, each timed until its result is on the screen, against
# SQLite's ORDER BY, WHERE ... ORDER BY and LIKE over the same rows. Its
# small run (2,000 clients) checks that each click shows its result and
# times nothing.
if(KZM_BUILD_GUI)
  find_package(Qt6 REQUIRED COMPONENTS Test)
  add_executable(userwait_bench userwait_bench.cpp benchclients.cpp benchdb.cpp)
  target_link_libraries(userwait_bench PRIVATE kzm_startup kzm_store_fixtures kzm_test_persist kzm_test_support
                        Qt6::Widgets Qt6::Test SQLite::SQLite3)
  add_dependencies(userwait_bench Strovane)
  kzm_warnings(userwait_bench)
  if(KZM_BUILD_TESTS)
    add_test(NAME userwait_bench_small COMMAND userwait_bench --small)
    set_tests_properties(userwait_bench_small PROPERTIES LABELS "bench;views" TIMEOUT 300
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;KZM_SOURCE_DIR=${PROJECT_SOURCE_DIR};KZM_BUILD_DIR=${CMAKE_BINARY_DIR}")
  endif()
endif()
