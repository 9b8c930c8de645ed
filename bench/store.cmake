# The store benchmark: element writes, reads and deletes against SQLite at
# two durability levels, and the growth of one operation's time with the
# number of elements. Its small run (--small) is a test: it fails when the
# time of one operation grows with the number of elements.
if(NOT TARGET SQLite::SQLite3)
  find_package(SQLite3 REQUIRED)
endif()
foreach(src IN ITEMS store_bench.cpp)
  get_filename_component(name ${src} NAME_WE)
  add_executable(${name} ${CMAKE_CURRENT_LIST_DIR}/${src})
  target_link_libraries(${name} PRIVATE strovane_internal benchmark::benchmark SQLite::SQLite3)
  kzm_warnings(${name})
endforeach()

if(KZM_BUILD_TESTS)
  add_test(NAME store_bench_small COMMAND store_bench --small)
  # Run alone: the growth check compares times.
  set_tests_properties(store_bench_small PROPERTIES
    LABELS "bench;integration" TIMEOUT 300 RUN_SERIAL TRUE)
endif()
