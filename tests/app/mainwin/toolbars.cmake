# The user-button strips and the record bar's links strip: their drawing
# probed by pixels and the pointer, the drop-down and the keys as a table.
find_package(Qt6 REQUIRED COMPONENTS Test)
kzm_add_gtest(mainwin_toolbars_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/mainwin_fixture.cpp ${CMAKE_CURRENT_LIST_DIR}/toolbars_test.cpp
  LIBS kzm_mainwin kzm_test_support_gui kzm_test_support_forms kzm_test_persist Qt6::Test
  MAIN gui
  GROUP mainwin_test
  LABEL mainwin)
