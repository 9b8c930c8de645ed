# The folder page's special views: the HTML page, the calendar and the
# chart, with real views on the offscreen platform.
find_package(Qt6 REQUIRED COMPONENTS Test)
kzm_add_gtest(views_special_test
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/rootpage_test.cpp
  LIBS kzm_views kzm_test_support_forms kzm_test_persist Qt6::Test
  MAIN gui
  LABEL views)
