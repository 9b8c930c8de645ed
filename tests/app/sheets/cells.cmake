# Editing in the cells of the main window's record grids, their mouse
# events and the reordering of a folder's records by dragging rows, on
# offscreen grids over the access tests' database.
find_package(Qt6 REQUIRED COMPONENTS Test)
kzm_add_gtest(cells_sheets_test
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/cells_fixture.cpp ${CMAKE_CURRENT_SOURCE_DIR}/celledit_test.cpp
          ${CMAKE_CURRENT_SOURCE_DIR}/gridmouse_test.cpp
          ${PROJECT_SOURCE_DIR}/tests/app/records/records_db.cpp
          ${PROJECT_SOURCE_DIR}/tests/app/records/access_fixture.cpp
          ${PROJECT_SOURCE_DIR}/tests/app/records/records_fixture.cpp
  LIBS kzm_sheets kzm_test_persist kzm_test_support_gui Qt6::Test
  MAIN gui
  LABEL sheets)
target_include_directories(cells_sheets_test PRIVATE ${PROJECT_SOURCE_DIR}/tests/app/records)
