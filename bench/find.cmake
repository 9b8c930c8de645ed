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

# The sharing server's memory after floods (netflood_bench.cpp): the real
# main window shares the demo, hostile peers (tests/app/net/hostile) flood
# it; its resident size must fall back within 1.2 times its size before plus
# 20 MB. The small run floods for 3 s; KZM_BENCH_FULL=1 runs the full
# minute of flood and of rest.
if(KZM_BUILD_GUI AND KZM_BUILD_TESTS)
  find_package(OpenSSL REQUIRED)
  find_package(Qt6 REQUIRED COMPONENTS Test)
  kzm_add_gtest(netflood_bench_small
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/netflood_bench.cpp
            ${PROJECT_SOURCE_DIR}/tests/app/net/hostile/hostile_fixture.cpp
            ${PROJECT_SOURCE_DIR}/tests/app/net/hostile/hostile_peer.cpp
            ${PROJECT_SOURCE_DIR}/tests/app/mainwin/demowin_fixture.cpp
    LIBS kzm_startup kzm_netwin kzm_net kzm_mainwin kzm_test_persist kzm_test_support_gui Qt6::Test Qt6::Network
         OpenSSL::SSL OpenSSL::Crypto
    MAIN gui
    LABEL bench
    KIND integration
    TIMEOUT 600)
  target_include_directories(netflood_bench_small PRIVATE ${PROJECT_SOURCE_DIR}/tests/app/mainwin
                             ${PROJECT_SOURCE_DIR}/tests/app/net/hostile)
  target_compile_definitions(netflood_bench_small PRIVATE KZM_TEXTS_FILE="${PROJECT_SOURCE_DIR}/Texts/main_eng.txt")
  add_dependencies(netflood_bench_small Strovane kzm_data kzm_source_data)
  set_tests_properties(netflood_bench_small PROPERTIES RUN_SERIAL TRUE)
endif()
