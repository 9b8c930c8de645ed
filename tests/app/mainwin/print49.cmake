# Printing the main window's view, the Help, language and character-set
# menus, the chart folder's range row and the debug console's dumps, through
# the real window on the folder views' test database.
find_package(Qt6 REQUIRED COMPONENTS Test PrintSupport)
kzm_add_gtest(mainwin_print_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/print49_fixture.cpp ${CMAKE_CURRENT_LIST_DIR}/printauto_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/menus_print_test.cpp ${CMAKE_CURRENT_LIST_DIR}/chartrange_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/consoledumps_test.cpp
          ${PROJECT_SOURCE_DIR}/tests/app/views/views_fixture.cpp
          ${PROJECT_SOURCE_DIR}/tests/app/records/records_db.cpp
          ${PROJECT_SOURCE_DIR}/tests/app/records/access_fixture.cpp
          ${PROJECT_SOURCE_DIR}/tests/app/records/records_fixture.cpp
  LIBS kzm_mainwin kzm_test_support_gui kzm_test_support_forms kzm_test_persist Qt6::Test Qt6::PrintSupport
  MAIN gui
  GROUP mainwin_test
  LABEL mainwin)
target_include_directories(mainwin_test PRIVATE ${PROJECT_SOURCE_DIR}/tests/app/records
                           ${PROJECT_SOURCE_DIR}/tests/app/views)
