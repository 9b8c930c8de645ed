# The record lists of the build's demo database through the real main
# window: every folder lists its records in the sheet of their form, each
# shown cell holding the records layer's value, and a row's record opened
# by a double click and by Return.
find_package(Qt6 REQUIRED COMPONENTS Test)
kzm_add_gtest(mainwin_demolists_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/demolists_test.cpp ${CMAKE_CURRENT_LIST_DIR}/demowin_fixture.cpp
  LIBS kzm_startup kzm_scriptwin kzm_views kzm_mainwin kzm_test_persist kzm_test_support_gui Qt6::Test
  MAIN gui
  LABEL mainwin
  KIND integration)
add_dependencies(mainwin_demolists_test Strovane kzm_data kzm_source_data)
