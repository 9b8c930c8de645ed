# The folder page's special views: the HTML page, the calendar and the
# chart, with real views on the offscreen platform.
find_package(Qt6 REQUIRED COMPONENTS Test)
kzm_add_gtest(views_special_test
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/rootpage_test.cpp ${CMAKE_CURRENT_SOURCE_DIR}/rootcalendar_test.cpp
          ${CMAKE_CURRENT_SOURCE_DIR}/rootchart_test.cpp
          ${PROJECT_SOURCE_DIR}/tests/app/records/records_db.cpp
          ${PROJECT_SOURCE_DIR}/tests/app/records/records_fixture.cpp
  LIBS kzm_views kzm_test_support_forms kzm_test_persist Qt6::Test
  MAIN gui
  GROUP views_test
  LABEL views)
target_include_directories(views_test PRIVATE ${PROJECT_SOURCE_DIR}/tests/app/records)
