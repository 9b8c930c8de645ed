# The main window's side of cell edits, record drags and the Add menu, on
# the folder views' test database.
find_package(Qt6 REQUIRED COMPONENTS Test)
kzm_add_gtest(cells_mainwin_test
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/mainwin_fixture.cpp ${CMAKE_CURRENT_SOURCE_DIR}/gridcells_test.cpp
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
