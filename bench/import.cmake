# The outside-database import (import_bench.cpp): 200,000 rows of an SQLite
# table through the headless import run against writing the same records
# directly. Its small run (2,000 rows) checks the records and times nothing.
if(KZM_BUILD_GUI)
  find_package(Qt6 REQUIRED COMPONENTS Sql)
  add_executable(import_bench import_bench.cpp benchdb.cpp)
  target_link_libraries(import_bench PRIVATE kzm_import kzm_store_fixtures benchmark::benchmark Qt6::Widgets Qt6::Sql)
  add_dependencies(import_bench Strovane)
  kzm_warnings(import_bench)
  if(KZM_BUILD_TESTS)
    add_test(NAME import_bench_small COMMAND import_bench --small)
    set_tests_properties(import_bench_small PROPERTIES LABELS "bench;import" TIMEOUT 120)
  endif()
endif()
