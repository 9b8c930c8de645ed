# Scanning into an image element through a fake scanner, and the events of
# the folder strip, the record strip and the Reports button, on the element
# menu tests' database with the real main window offscreen.
find_package(Qt6 REQUIRED COMPONENTS Test)
kzm_add_gtest(scanning_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/scanning_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/stripevents_test.cpp
          ${PROJECT_SOURCE_DIR}/tests/app/forms/elmenus_fixture.cpp
          ${PROJECT_SOURCE_DIR}/tests/app/records/records_db.cpp
          ${PROJECT_SOURCE_DIR}/tests/app/records/access_fixture.cpp
          ${PROJECT_SOURCE_DIR}/tests/app/records/records_fixture.cpp
  LIBS kzm_mainwin kzm_test_support_gui kzm_test_support_forms kzm_test_persist Qt6::Test
  MAIN gui
  GROUP mainwin_test
  LABEL mainwin)
add_dependencies(mainwin_test Strovane)
target_include_directories(mainwin_test PRIVATE ${PROJECT_SOURCE_DIR}/tests/app/records
                           ${PROJECT_SOURCE_DIR}/tests/app/forms ${CMAKE_CURRENT_LIST_DIR})
