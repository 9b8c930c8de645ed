# Outside calls and messages ("dll" with a small test library, "sendmsg" to
# the test's own receiver, network keys through fake hooks).
add_library(kzm_testplugin MODULE ${CMAKE_CURRENT_SOURCE_DIR}/plugin/testplugin.c)
set_target_properties(kzm_testplugin PROPERTIES PREFIX "" C_VISIBILITY_PRESET hidden)
kzm_add_gtest(outside_test
  SOURCES actions_fixture.cpp outsideactions_test.cpp
  LIBS kzm_actions kzm_test_persist kzm_test_support Qt6::Network
  MAIN core
  GROUP actions_test
  LABEL actions)
kzm_test_env(outside_test "KZM_TEST_PLUGIN=$<TARGET_FILE:kzm_testplugin>")
add_dependencies(actions_test Strovane kzm_testplugin)
