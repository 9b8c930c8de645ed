# The record window: its modes, navigation, leaving and storing a record,
# its timers and place, the launchers opening it, its layout and the routing
# of element events, on a real database and real widgets offscreen.
kzm_add_gtest(recwin_test
  SOURCES attach_fixture.cpp recwin_test.cpp
          ${PROJECT_SOURCE_DIR}/tests/app/records/records_db.cpp
          ${PROJECT_SOURCE_DIR}/tests/app/records/access_fixture.cpp
          ${PROJECT_SOURCE_DIR}/tests/app/records/records_fixture.cpp
  LIBS kzm_forms kzm_test_support_forms kzm_test_persist Qt6::Test
  MAIN gui
  GROUP forms_test
  LABEL forms)
target_include_directories(forms_test PRIVATE ${PROJECT_SOURCE_DIR}/tests/app/records)
