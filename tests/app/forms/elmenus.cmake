# The element menus and the element commands behind them: link fields,
# multi-relational grids, combo, image and grid-cell commands, on real
# widgets of a test host over a small database, with the dialogs and the
# popup replaced by scripted hooks.
kzm_add_gtest(elmenus_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/elmenus_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/elmenus_fixture.cpp
          ${CMAKE_CURRENT_LIST_DIR}/linkfield_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/mrgrid_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/elpopup_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/cellcmds_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/textmenu_test.cpp
          ${PROJECT_SOURCE_DIR}/tests/app/records/records_db.cpp
          ${PROJECT_SOURCE_DIR}/tests/app/records/access_fixture.cpp
          ${PROJECT_SOURCE_DIR}/tests/app/records/records_fixture.cpp
  LIBS kzm_forms kzm_test_support_forms kzm_test_persist
  MAIN gui
  GROUP forms_test
  LABEL forms)
target_include_directories(forms_test PRIVATE ${PROJECT_SOURCE_DIR}/tests/app/records)
