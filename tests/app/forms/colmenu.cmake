# The record grid's column menu: its item states, sorting by a column, the
# per-folder quick filter and the totals of a column, over the access tests'
# database with the rule editor and the results window scripted.
kzm_add_gtest(colmenu_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/colmenu_test.cpp
          ${PROJECT_SOURCE_DIR}/tests/app/records/records_db.cpp
          ${PROJECT_SOURCE_DIR}/tests/app/records/access_fixture.cpp
          ${PROJECT_SOURCE_DIR}/tests/app/records/records_fixture.cpp
  LIBS kzm_forms kzm_test_support_forms kzm_test_persist
  MAIN gui
  GROUP forms_test
  LABEL forms)
target_include_directories(forms_test PRIVATE ${PROJECT_SOURCE_DIR}/tests/app/records)
