# The main window and the record window as hosts of the actions they run:
# the engine's window hooks, a field action reaching the main window's
# element control, and the picture and link-field keys reaching the form
# routines, on the field action tests' database.
kzm_add_gtest(actionhosts_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/actionhosts_test.cpp
          ${PROJECT_SOURCE_DIR}/tests/app/actions/actrecs_fixture.cpp
          ${PROJECT_SOURCE_DIR}/tests/app/actions/act2_fixture.cpp
          ${PROJECT_SOURCE_DIR}/tests/app/records/records_db.cpp
          ${PROJECT_SOURCE_DIR}/tests/app/records/access_fixture.cpp
          ${PROJECT_SOURCE_DIR}/tests/app/records/records_fixture.cpp
  LIBS kzm_mainwin kzm_test_support_gui kzm_test_support_forms kzm_test_persist
  MAIN gui
  GROUP mainwin_test
  LABEL mainwin)
add_dependencies(mainwin_test Strovane)
target_include_directories(mainwin_test PRIVATE ${PROJECT_SOURCE_DIR}/tests/app/records
                           ${PROJECT_SOURCE_DIR}/tests/app/actions)
