# Every writer of a typed name run with five names of five scripts in a
# code page 1252 and a Unicode copy of the demo database, the stored bytes
# read back after the database is closed and opened again: the report style
# editor's style name and item texts, and the new-database wizard's names,
# which go to the database it makes.
find_package(Qt6 REQUIRED COMPONENTS Test)
kzm_add_gtest(mainwin_namewriters_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/namewriters_test.cpp ${CMAKE_CURRENT_LIST_DIR}/demowin_fixture.cpp
  LIBS kzm_startup kzm_wizards kzm_reports kzm_dbadmin kzm_mainwin kzm_test_persist kzm_test_support_gui Qt6::Test
  MAIN gui
  LABEL mainwin
  KIND integration)
add_dependencies(mainwin_namewriters_test Strovane kzm_data kzm_source_data)
