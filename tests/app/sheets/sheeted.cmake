# The table-sheet editor window through its opener, offscreen, with every
# picker and message answered by a script.
kzm_add_gtest(tseditor_test
  SOURCES tseditor_test.cpp sheets_fixture.cpp
          ${PROJECT_SOURCE_DIR}/tests/app/records/records_db.cpp
          ${PROJECT_SOURCE_DIR}/tests/app/records/access_fixture.cpp
          ${PROJECT_SOURCE_DIR}/tests/app/records/records_fixture.cpp
  LIBS kzm_dialogs kzm_sheets kzm_test_persist kzm_test_support_gui Qt6::Test
  MAIN gui
  LABEL sheets)
target_include_directories(tseditor_test PRIVATE ${PROJECT_SOURCE_DIR}/tests/app/records)
