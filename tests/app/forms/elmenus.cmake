# The element menus and the element commands behind them: link fields,
# multi-relational grids, combo, image and grid-cell commands, on real
# widgets of a test host with the dialogs and the popup replaced by scripted
# hooks.
kzm_add_gtest(elmenus_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/elmenus_test.cpp
  LIBS kzm_forms kzm_test_support_forms kzm_test_persist
  MAIN gui
  LABEL forms)
