# The program's own records check clean: every field kind the designer
# offers, filled and made every way the program makes records (a network
# client's through kzm-nethost), in a code page 1252 and a Unicode copy of
# the demo database, passes Check after a reopen and reads without a damage
# warning.
if(TARGET kzm-nethost)
  find_package(Qt6 REQUIRED COMPONENTS Test)
  kzm_add_gtest(mainwin_cleancheck_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/cleancheck_test.cpp ${CMAKE_CURRENT_LIST_DIR}/demowin_fixture.cpp
    LIBS kzm_startup kzm_parsers kzm_import kzm_dbadmin kzm_designer kzm_net kzm_mainwin kzm_test_persist
         kzm_test_support_gui Qt6::Test
    MAIN gui
    LABEL mainwin
    KIND integration)
  target_compile_definitions(mainwin_cleancheck_test PRIVATE KZM_TEXTS_FILE="${PROJECT_SOURCE_DIR}/Texts/main_eng.txt")
  add_dependencies(mainwin_cleancheck_test Strovane kzm-nethost kzm_data kzm_source_data)
endif()
