# The text-formula editor and the parameter value picker through their real
# windows and the shared list, input and file dialogs.
find_package(Qt6 REQUIRED COMPONENTS Test)
kzm_add_gtest(designer_tfedit_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tfpick_test.cpp ${CMAKE_CURRENT_LIST_DIR}/tfform_test.cpp
  LIBS kzm_designer kzm_test_support_gui kzm_test_persist Qt6::Test
  MAIN gui
  LABEL designer)

# The same through the real main window on a copy of the build's demo
# database: the HTML-page and calendar folder commands and the action
# dialog of a timer's script.
kzm_add_gtest(designer_tfdemo_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tfdemo_test.cpp ${PROJECT_SOURCE_DIR}/tests/app/mainwin/demowin_fixture.cpp
  LIBS kzm_startup kzm_designer kzm_scriptwin kzm_views kzm_mainwin kzm_test_persist kzm_test_support_gui Qt6::Test
  MAIN gui
  LABEL designer
  KIND integration)
target_include_directories(designer_tfdemo_test PRIVATE ${PROJECT_SOURCE_DIR}/tests/app/mainwin)
add_dependencies(designer_tfdemo_test Strovane kzm_data kzm_source_data)
