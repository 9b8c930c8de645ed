# The main window's File, Add, record, folder, special-folder, layout,
# table-sheet, View and element menus clicked through the real window on the
# folder views' test database, with fakes for the windows of later
# libraries.
find_package(Qt6 REQUIRED COMPONENTS Test)
kzm_add_gtest(mainwin_menus_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/mainevents_fixture.cpp ${CMAKE_CURRENT_LIST_DIR}/menus49_test.cpp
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
