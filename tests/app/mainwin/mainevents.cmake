# The main window's events: the record grids and their drags, the result
# lists, the folder tree with its drags and drops, the page tabs and the
# splitter bars, through the real window on the folder views' test database.
find_package(Qt6 REQUIRED COMPONENTS Test)
kzm_add_gtest(mainevents_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/mainwin_fixture.cpp ${CMAKE_CURRENT_LIST_DIR}/mainevents_fixture.cpp
          ${CMAKE_CURRENT_LIST_DIR}/treeevents_test.cpp ${CMAKE_CURRENT_LIST_DIR}/gridevents_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/splitters_test.cpp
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
