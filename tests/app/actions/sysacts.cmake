# The database timers' tick and the message, sound, program, database and
# designer actions, headless, with fake windows and a fake sound player.
add_executable(kzm_argwriter ${CMAKE_CURRENT_SOURCE_DIR}/argwriter/argwriter.cpp)
kzm_add_gtest(sysacts_test
  SOURCES actions_fixture.cpp timertick_test.cpp sysactions_test.cpp backup_test.cpp
  LIBS kzm_actions kzm_test_persist kzm_test_support
  MAIN core
  GROUP actions_test
  LABEL actions)
kzm_test_env(sysacts_test "KZM_ARGWRITER=$<TARGET_FILE:kzm_argwriter>")
add_dependencies(actions_test Strovane kzm_argwriter)
