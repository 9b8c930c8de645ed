# The formula editor through its real window offscreen, and on the real main
# window with a copy of the demo database.
find_package(Qt6 REQUIRED COMPONENTS Test)
kzm_add_gtest(designer_codeform_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/codeform_test.cpp
  LIBS kzm_designer kzm_test_support_gui kzm_test_persist Qt6::Test
  MAIN gui
  LABEL designer)

kzm_add_gtest(designer_codedemo_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/codeform_demo_test.cpp ${PROJECT_SOURCE_DIR}/tests/app/mainwin/demowin_fixture.cpp
          ${PROJECT_SOURCE_DIR}/tests/acceptance/fulldisk.cpp
  LIBS kzm_startup kzm_designer kzm_scriptwin kzm_views kzm_mainwin kzm_test_persist kzm_test_support_gui Qt6::Test
  MAIN gui
  LABEL designer
  KIND integration)
target_include_directories(designer_codedemo_test PRIVATE ${PROJECT_SOURCE_DIR}/tests/app/mainwin
                           ${PROJECT_SOURCE_DIR}/tests/acceptance)
# A full disk for a save of the forms (tests/acceptance/fulldisk.h): the
# stand-ins of pwrite and pwritev are bound by the store library.
target_link_options(designer_codedemo_test PRIVATE "LINKER:--export-dynamic-symbol=pwrite"
                    "LINKER:--export-dynamic-symbol=pwritev")
add_dependencies(designer_codedemo_test Strovane kzm_data kzm_source_data)
