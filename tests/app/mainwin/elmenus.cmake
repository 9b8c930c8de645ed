# The link-field, image, combo-Enter and multi-relational grid routines
# registered for the main window.
kzm_add_gtest(elmenuroutines_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/elmenuroutines_test.cpp
  LIBS kzm_mainwin
  MAIN gui
  GROUP mainwin_test
  LABEL mainwin)
