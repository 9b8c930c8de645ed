# The script editor's commands: line editing and the line clipboard, the
# variables and user-function trees, and the script designer's browse tree,
# driven through the real widgets on the offscreen platform.
find_package(Qt6 REQUIRED COMPONENTS Test)
kzm_add_gtest(scriptwin_scriptedit_test
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/scriptwin_fixture.cpp
          ${CMAKE_CURRENT_SOURCE_DIR}/scriptedit_fixture.cpp
          ${CMAKE_CURRENT_SOURCE_DIR}/scriptedit_test.cpp
          ${CMAKE_CURRENT_SOURCE_DIR}/scriptvars_test.cpp
          ${CMAKE_CURRENT_SOURCE_DIR}/scriptbrowse_test.cpp
  LIBS kzm_scriptwin kzm_test_support_gui kzm_test_persist Qt6::Test
  MAIN gui
  GROUP scriptwin_test
  LABEL scriptwin)
