# The action dialog: its rows, editing and answers through the real widgets.
find_package(Qt6 REQUIRED COMPONENTS Test)
kzm_add_gtest(scriptwin_selectact_test
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/selectact_test.cpp
  LIBS kzm_scriptwin kzm_test_support_gui kzm_test_persist Qt6::Test
  MAIN gui
  GROUP scriptwin_test
  LABEL scriptwin)
