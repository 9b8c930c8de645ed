# The main window's database options, import, export, editor, advanced
# settings and Update menus through the real window offscreen, with the
# later libraries faked.
find_package(Qt6 REQUIRED COMPONENTS Test)
kzm_add_gtest(mainwin_options_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/optionsmenus_test.cpp ${CMAKE_CURRENT_LIST_DIR}/updatereplay_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/mainwin_fixture.cpp
  LIBS kzm_mainwin kzm_test_support_gui kzm_test_persist Qt6::Test
  MAIN gui
  GROUP mainwin_test
  LABEL mainwin)
