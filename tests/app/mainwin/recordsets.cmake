# The record sets read from the main window's grids (selected rows, the last
# query's results, the result lists) and the record-set list's entries, in
# the program started on a copy of the build's demo database.
find_package(Qt6 REQUIRED COMPONENTS Test)
kzm_add_gtest(mainwin_recordsets_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/recordsets_test.cpp ${CMAKE_CURRENT_LIST_DIR}/demowin_fixture.cpp
  LIBS kzm_startup kzm_scriptwin kzm_views kzm_mainwin kzm_test_persist kzm_test_support_gui Qt6::Test
  MAIN gui
  LABEL mainwin
  KIND integration)
add_dependencies(mainwin_recordsets_test Strovane kzm_data kzm_source_data)
