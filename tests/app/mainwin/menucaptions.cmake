# Every visible entry of the main window's menus has a caption: the menu bar
# with its submenus, the folder popup and the record popup, with the
# program's own texts on a copy of the build's demo database, and the menu
# bar again once the database is closed.
find_package(Qt6 REQUIRED COMPONENTS Test)
kzm_add_gtest(mainwin_menucaptions_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/menucaptions_test.cpp ${CMAKE_CURRENT_LIST_DIR}/demowin_fixture.cpp
  LIBS kzm_startup kzm_scriptwin kzm_views kzm_mainwin kzm_test_persist kzm_test_support_gui Qt6::Test
  MAIN gui
  LABEL mainwin
  KIND integration)
add_dependencies(mainwin_menucaptions_test Strovane kzm_data kzm_source_data)
