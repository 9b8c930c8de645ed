# Opening a folder, the folder's own settings, the caption and record
# counter and the element run-time fields, on the records layer's test
# database with a real grid on the offscreen platform.
find_package(Qt6 REQUIRED COMPONENTS Test)
kzm_add_gtest(views_folder_test
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/views_fixture.cpp ${CMAKE_CURRENT_SOURCE_DIR}/folderopen_test.cpp
          ${CMAKE_CURRENT_SOURCE_DIR}/rootsettings_test.cpp ${CMAKE_CURRENT_SOURCE_DIR}/captions_test.cpp
          ${CMAKE_CURRENT_SOURCE_DIR}/elementdeps_test.cpp
          ${PROJECT_SOURCE_DIR}/tests/app/records/records_db.cpp
          ${PROJECT_SOURCE_DIR}/tests/app/records/access_fixture.cpp
          ${PROJECT_SOURCE_DIR}/tests/app/records/records_fixture.cpp
  LIBS kzm_views kzm_test_support_forms kzm_test_persist Qt6::Test
  MAIN gui
  GROUP views_test
  LABEL views)
target_include_directories(views_test PRIVATE ${PROJECT_SOURCE_DIR}/tests/app/records)
