# A chart folder of the build's demo database through the real main window:
# its bars drawn, its user range regathered, its page printed to PDF.
find_package(Qt6 REQUIRED COMPONENTS Test PrintSupport)
kzm_add_gtest(mainwin_chartfolder_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/chartfolder_test.cpp ${CMAKE_CURRENT_LIST_DIR}/demowin_fixture.cpp
  LIBS kzm_startup kzm_scriptwin kzm_views kzm_mainwin kzm_test_persist kzm_test_support_gui Qt6::Test
  MAIN gui
  LABEL mainwin
  KIND integration)
add_dependencies(mainwin_chartfolder_test Strovane kzm_data kzm_source_data)
