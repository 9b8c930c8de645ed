# Every menu item of the main window answers: the items whose windows are
# not built yet stay disabled with a tooltip, File > Close the database and
# Switch user run their commands, and the recent entry, the subfolder sort
# and the kept form defaults say on the status line what they did.
find_package(Qt6 REQUIRED COMPONENTS Test)
kzm_add_gtest(mainwin_menuanswers_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/mainwin_fixture.cpp ${CMAKE_CURRENT_LIST_DIR}/mainevents_fixture.cpp
          ${CMAKE_CURRENT_LIST_DIR}/menuanswers_test.cpp
          ${PROJECT_SOURCE_DIR}/tests/app/views/views_fixture.cpp
          ${PROJECT_SOURCE_DIR}/tests/app/records/records_db.cpp
          ${PROJECT_SOURCE_DIR}/tests/app/records/access_fixture.cpp
          ${PROJECT_SOURCE_DIR}/tests/app/records/records_fixture.cpp
  LIBS kzm_mainwin kzm_test_support_gui kzm_test_support_forms kzm_test_persist Qt6::Test
  MAIN gui
  GROUP mainwin_test
  LABEL mainwin)
