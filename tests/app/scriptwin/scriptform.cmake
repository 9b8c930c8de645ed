# The script editor window with its line list and structure check, the
# HTML printout of a script, and the timers dialog, driven through the real
# widgets on the offscreen platform.
find_package(Qt6 REQUIRED COMPONENTS Test)
kzm_add_gtest(scriptwin_scriptform_test
  SOURCES scriptwin_fixture.cpp scriptlist_test.cpp scripthtml_test.cpp scriptform_test.cpp
          timerform_test.cpp scriptdebug_test.cpp
  LIBS kzm_scriptwin kzm_test_support_gui kzm_test_persist Qt6::Test
  MAIN gui
  GROUP scriptwin_test
  LABEL scriptwin)
