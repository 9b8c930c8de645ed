# The main window's main loop: timers, deferred work, per-second
# housekeeping, HTML page commands, status labels, record navigation and the
# form area, on the real window over the folder views' test database.
find_package(Qt6 REQUIRED COMPONENTS Test)
kzm_add_gtest(mainloop_test
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/mainloop_test.cpp
          ${PROJECT_SOURCE_DIR}/tests/app/views/views_fixture.cpp
          ${PROJECT_SOURCE_DIR}/tests/app/records/records_db.cpp
          ${PROJECT_SOURCE_DIR}/tests/app/records/access_fixture.cpp
          ${PROJECT_SOURCE_DIR}/tests/app/records/records_fixture.cpp
  LIBS kzm_mainwin kzm_test_support_gui kzm_test_support_forms kzm_test_persist Qt6::Test
  MAIN gui
  GROUP mainwin_test
  LABEL mainwin)
target_include_directories(mainwin_test PRIVATE ${PROJECT_SOURCE_DIR}/tests/app/records
                           ${PROJECT_SOURCE_DIR}/tests/app/views)
