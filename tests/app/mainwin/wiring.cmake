# The main window's wiring: element key numbers and grid events, the
# heading sort menu, the record bar menus' items and the record grid used
# last.
kzm_add_gtest(mainwin_wiring_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/mainwin_fixture.cpp ${CMAKE_CURRENT_LIST_DIR}/wiring_test.cpp
  LIBS kzm_mainwin kzm_test_support_gui kzm_test_support_forms kzm_test_persist Qt6::Test
  MAIN gui
  GROUP mainwin_test
  LABEL mainwin)
