# The folder tree, the record rows of the shown folder, drops, the query
# menu and the folder views' answers to the records layer, on the folder
# views' test database with real controls on the offscreen platform.
find_package(Qt6 REQUIRED COMPONENTS Test)
kzm_add_gtest(views_tree_test
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/views_fixture.cpp ${CMAKE_CURRENT_SOURCE_DIR}/tree_fixture.cpp
          ${CMAKE_CURRENT_SOURCE_DIR}/tree_test.cpp ${CMAKE_CURRENT_SOURCE_DIR}/tree_lists_test.cpp
          ${PROJECT_SOURCE_DIR}/tests/app/records/records_db.cpp
          ${PROJECT_SOURCE_DIR}/tests/app/records/access_fixture.cpp
          ${PROJECT_SOURCE_DIR}/tests/app/records/records_fixture.cpp
  LIBS kzm_views kzm_test_support_forms kzm_test_persist Qt6::Test
  MAIN gui
  GROUP views_test
  LABEL views)
target_include_directories(views_test PRIVATE ${PROJECT_SOURCE_DIR}/tests/app/records)
