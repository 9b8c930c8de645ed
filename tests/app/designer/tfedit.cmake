# The text-formula editor and the parameter value picker through their real
# windows and the shared list, input and file dialogs.
find_package(Qt6 REQUIRED COMPONENTS Test)
kzm_add_gtest(designer_tfedit_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tfpick_test.cpp ${CMAKE_CURRENT_LIST_DIR}/tfform_test.cpp
  LIBS kzm_designer kzm_test_support_gui kzm_test_persist Qt6::Test
  MAIN gui
  GROUP designer_test
  LABEL designer)
