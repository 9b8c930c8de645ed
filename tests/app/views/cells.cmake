# The Folder menu, the Add menu and the list-view submenu on real menus of
# the main surface, over the records layer's access database.
find_package(Qt6 REQUIRED COMPONENTS Test)
kzm_add_gtest(cells_views_test
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/foldermenu_test.cpp
          ${PROJECT_SOURCE_DIR}/tests/app/records/records_db.cpp
          ${PROJECT_SOURCE_DIR}/tests/app/records/access_fixture.cpp
          ${PROJECT_SOURCE_DIR}/tests/app/records/records_fixture.cpp
  LIBS kzm_views kzm_test_support_forms kzm_test_persist Qt6::Test
  MAIN gui
  GROUP views_test
  LABEL views)
target_include_directories(views_test PRIVATE ${PROJECT_SOURCE_DIR}/tests/app/records)
