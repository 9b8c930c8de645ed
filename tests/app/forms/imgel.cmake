# Image and file elements: the picture loader's rules, real pictures loaded
# into the image field of a test host, web addresses through a faked
# download, and the image menu's states and commands.
kzm_add_gtest(imageels_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/imageels_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/elmenus_fixture.cpp
          ${PROJECT_SOURCE_DIR}/tests/app/records/records_db.cpp
          ${PROJECT_SOURCE_DIR}/tests/app/records/access_fixture.cpp
          ${PROJECT_SOURCE_DIR}/tests/app/records/records_fixture.cpp
  LIBS kzm_forms kzm_test_support_forms kzm_test_persist
  MAIN gui
  GROUP forms_test
  LABEL forms)
target_include_directories(forms_test PRIVATE ${PROJECT_SOURCE_DIR}/tests/app/records)
