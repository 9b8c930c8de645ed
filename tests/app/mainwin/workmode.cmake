# The main window's work mode and no-database state, closing and resizing,
# and the debug console, through the real window on the folder views' test
# database.
find_package(Qt6 REQUIRED COMPONENTS Test)
kzm_add_gtest(mainwin_workmode_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/workmode_test.cpp ${CMAKE_CURRENT_LIST_DIR}/closing_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/debugconsole_test.cpp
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

# The run's instance lock taken at start-up.
kzm_add_gtest(mainwin_instancelock_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/instancelock_test.cpp
  LIBS kzm_startup
  MAIN gui
  LABEL mainwin)
