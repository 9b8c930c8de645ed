# The main window's notification panel and user menu, wired to the folder
# views' routines.
find_package(Qt6 REQUIRED COMPONENTS Test)
kzm_add_gtest(mainwin_notify_test
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/notifypanel_test.cpp
  LIBS kzm_mainwin kzm_test_support_gui Qt6::Test
  MAIN gui
  GROUP mainwin_test
  LABEL mainwin)
