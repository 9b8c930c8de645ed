# The main window end to end on a copy of the build's demo database: a
# folder chosen in the tree, a record edited and saved from the form area,
# moved by a record drop on the tree and given a dropped file, then the
# program closed and started again.
find_package(Qt6 REQUIRED COMPONENTS Test)
kzm_add_gtest(mainwin_e2e_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/roundtrip_test.cpp
  LIBS kzm_startup kzm_scriptwin kzm_views kzm_mainwin kzm_test_persist kzm_test_support_gui Qt6::Test
  MAIN gui
  LABEL mainwin
  KIND integration)
add_dependencies(mainwin_e2e_test Strovane kzm_data kzm_source_data)
