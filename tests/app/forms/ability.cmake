# The abilities page of the database properties window: the ability groups,
# the check list of one group's abilities and the checks stored back into a
# user group's parameter string, on real widgets offscreen.
kzm_add_gtest(abilities_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/abilities_test.cpp
  LIBS kzm_forms kzm_test_support_forms
  MAIN gui
  GROUP forms_test
  LABEL forms)
