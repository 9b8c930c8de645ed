# The folder menu's layout and table-sheet choices in the program started on
# a copy of the build's demo database with its own English texts.
find_package(Qt6 REQUIRED COMPONENTS Test)
kzm_add_gtest(mainwin_menuchoices_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/menuchoices_test.cpp ${CMAKE_CURRENT_LIST_DIR}/demowin_fixture.cpp
  LIBS kzm_startup kzm_scriptwin kzm_views kzm_mainwin kzm_test_persist kzm_test_support_gui Qt6::Test
  MAIN gui
  LABEL mainwin
  KIND integration)
add_dependencies(mainwin_menuchoices_test Strovane kzm_data kzm_source_data)
