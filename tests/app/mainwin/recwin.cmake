# The main window's attachments and links menu items.
kzm_add_gtest(mainwin_attmenus_test
  SOURCES mainwin_fixture.cpp attmenus_test.cpp
  LIBS kzm_mainwin kzm_test_support_gui kzm_test_support_forms kzm_test_persist Qt6::Test
  MAIN gui
  GROUP mainwin_test
  LABEL mainwin)
