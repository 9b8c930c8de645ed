# The special actions and the query, print and export actions, headless,
# with fake panels, a wait that lets no real time pass and fake window hooks.
kzm_add_gtest(special52_test
  SOURCES actions_fixture.cpp specialactions_test.cpp reportactions_test.cpp
  LIBS kzm_actions kzm_test_persist kzm_test_support
  MAIN core
  GROUP actions_test
  LABEL actions)
add_dependencies(actions_test Strovane)

# The same actions on the record action tests' database.
kzm_add_gtest(special52_db_test
  SOURCES ../records/records_fixture.cpp ../records/records_db.cpp ../records/access_fixture.cpp
          actrecs_fixture.cpp act2_fixture.cpp special_db_test.cpp
  LIBS kzm_actions kzm_test_persist kzm_test_support
  MAIN core
  GROUP actions_test
  LABEL actions)
add_dependencies(actions_test Strovane)
target_include_directories(actions_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/../records)
