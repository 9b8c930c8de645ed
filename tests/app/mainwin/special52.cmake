# The main window's review-pause panel: its buttons, its drag and the
# review pause waiting for it.
find_package(Qt6 REQUIRED COMPONENTS Test)
kzm_add_gtest(mainwin_reviewpause_test
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/reviewpause_test.cpp
  LIBS kzm_mainwin kzm_test_support_gui Qt6::Test
  MAIN gui
  GROUP mainwin_test
  LABEL mainwin)
