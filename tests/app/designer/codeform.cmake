# The formula editor through its real window offscreen, and on the real main
# window with a copy of the demo database.
find_package(Qt6 REQUIRED COMPONENTS Test)
kzm_add_gtest(designer_codeform_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/codeform_test.cpp
  LIBS kzm_designer kzm_test_support_gui kzm_test_persist Qt6::Test
  MAIN gui
  LABEL designer)
