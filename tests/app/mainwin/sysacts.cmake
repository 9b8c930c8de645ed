# The main window's database timers and the window steps of the system
# actions.
find_package(Qt6 REQUIRED COMPONENTS Test)
kzm_add_gtest(mainwin_sysacts_test
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/sysacts_test.cpp ${CMAKE_CURRENT_SOURCE_DIR}/mainactions_test.cpp
  LIBS kzm_mainwin kzm_test_support_gui Qt6::Test
  MAIN gui
  GROUP mainwin_test
  LABEL mainwin)
