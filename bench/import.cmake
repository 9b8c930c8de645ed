# The outside-database import (import_bench.cpp): 200,000 rows of an SQLite
# table through the headless import run against writing the same records
# directly. Its small run (2,000 rows) checks the records and times nothing.
if(KZM_BUILD_GUI)
  find_package(Qt6 REQUIRED COMPONENTS Sql)
  add_executable(import_bench import_bench.cpp benchdb.cpp)
  target_link_libraries(import_bench PRIVATE kzm_import kzm_store_fixtures benchmark::benchmark Qt6::Widgets Qt6::Sql SQLite::SQLite3)
  add_dependencies(import_bench Strovane)
  kzm_warnings(import_bench)
  if(KZM_BUILD_TESTS)
    add_test(NAME import_bench_small COMMAND import_bench --small)
    set_tests_properties(import_bench_small PROPERTIES LABELS "bench;import" TIMEOUT 120)
  endif()
endif()

# The import from another database (recimport_bench.cpp): a folder of
# 100,000 records of a copy of the demo database imported into another copy,
# against the store's batch create of the same records. Its small run (2,000
# records) checks the records and times nothing.
if(KZM_BUILD_GUI AND KZM_BUILD_TESTS)
  add_executable(recimport_bench recimport_bench.cpp benchdb.cpp)
  target_link_libraries(recimport_bench PRIVATE kzm_startup kzm_import kzm_store_fixtures kzm_test_persist
                        benchmark::benchmark Qt6::Widgets)
  add_dependencies(recimport_bench Strovane)
  kzm_warnings(recimport_bench)
  add_test(NAME recimport_bench_small COMMAND recimport_bench --small)
  set_tests_properties(recimport_bench_small PROPERTIES LABELS "bench;import" TIMEOUT 300
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;KZM_SOURCE_DIR=${PROJECT_SOURCE_DIR};KZM_BUILD_DIR=${CMAKE_BINARY_DIR}")
endif()

# The export to an outside database (extexport_bench.cpp, Google Benchmark):
# 50,000 records of a folder written into an SQLite table by the window's
# run against reading them and inserting them with SQLite alone in one
# transaction. Its small run (2,000 records) checks the rows and judges no
# time.
if(KZM_BUILD_GUI)
  add_executable(extexport_bench extexport_bench.cpp benchdb.cpp)
  target_link_libraries(extexport_bench PRIVATE kzm_import kzm_store_fixtures benchmark::benchmark Qt6::Widgets
                        Qt6::Sql SQLite::SQLite3)
  add_dependencies(extexport_bench Strovane)
  kzm_warnings(extexport_bench)
  if(KZM_BUILD_TESTS)
    add_test(NAME extexport_bench_small COMMAND extexport_bench --small)
    set_tests_properties(extexport_bench_small PROPERTIES LABELS "bench;import" TIMEOUT 300)
  endif()
endif()
