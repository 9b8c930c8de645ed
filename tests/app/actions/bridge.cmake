# The script bridge: "vbscript", "regexp" and "parse" through the
# dispatcher, on forms built in code.
kzm_add_gtest(actbridge_test
  SOURCES actions_fixture.cpp ../records/records_fixture.cpp vbbridge_test.cpp
  LIBS kzm_actions kzm_test_persist kzm_test_support
  MAIN core
  GROUP actions_test
  LABEL actions)
target_include_directories(actions_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/../records)
