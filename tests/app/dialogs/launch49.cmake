# The script, action and user-function launchers and the input record of a
# script, with fakes of the windows above the shared dialogs. (The sources
# sit in scriptlaunch/, out of this folder's test glob.)
find_package(Qt6 REQUIRED COMPONENTS Test)
kzm_add_gtest(dialogs_launchers_test
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/scriptlaunch/scriptlaunch_test.cpp
          ${CMAKE_CURRENT_SOURCE_DIR}/scriptlaunch/inputrecord_test.cpp
          ${PROJECT_SOURCE_DIR}/tests/app/records/records_db.cpp
          ${PROJECT_SOURCE_DIR}/tests/app/records/records_fixture.cpp
  LIBS kzm_dialogs kzm_test_support_gui kzm_test_persist Qt6::Test
  MAIN gui
  GROUP dialogs_test
  LABEL dialogs)
target_include_directories(dialogs_test PRIVATE ${PROJECT_SOURCE_DIR}/tests/app/records)

# The same launchers as the program registers them, through the real script
# editor and action dialog.
kzm_add_gtest(dialogs_launchers_windows_test
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/scriptlaunch/scriptlaunch_windows_test.cpp
          ${PROJECT_SOURCE_DIR}/tests/app/scriptwin/scriptwin_fixture.cpp
  LIBS kzm_startup kzm_test_support_gui kzm_test_persist Qt6::Test
  MAIN gui
  GROUP dialogs_test
  LABEL dialogs)
target_include_directories(dialogs_test PRIVATE ${PROJECT_SOURCE_DIR}/tests/app/scriptwin)

# The input record of a script through the real record window.
kzm_add_gtest(dialogs_inputrecord_window_test
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/scriptlaunch/inputrecord_window_test.cpp
          ${PROJECT_SOURCE_DIR}/tests/app/forms/attach_fixture.cpp
          ${PROJECT_SOURCE_DIR}/tests/app/records/records_db.cpp
          ${PROJECT_SOURCE_DIR}/tests/app/records/access_fixture.cpp
          ${PROJECT_SOURCE_DIR}/tests/app/records/records_fixture.cpp
  LIBS kzm_forms kzm_test_support_forms kzm_test_persist Qt6::Test
  MAIN gui
  GROUP dialogs_test
  LABEL dialogs)
target_include_directories(dialogs_test PRIVATE
  ${PROJECT_SOURCE_DIR}/tests/app/records ${PROJECT_SOURCE_DIR}/tests/app/forms)
