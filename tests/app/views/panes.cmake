# The strips, panels, pane layout and result panes of the folder views,
# driven through real controls in a plain frame on the offscreen platform.
find_package(Qt6 REQUIRED COMPONENTS Test)
kzm_add_gtest(views_panes_test
  SOURCES panes_fixture.cpp strips_test.cpp panels_test.cpp panelayout_test.cpp resultpanes_test.cpp
  LIBS kzm_views kzm_test_support_gui Qt6::Test
  MAIN gui
  GROUP views_test
  LABEL views)
