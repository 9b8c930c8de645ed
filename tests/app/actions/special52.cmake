# The special actions and the query, print and export actions, headless,
# with fake panels, a wait that lets no real time pass and fake window hooks.
kzm_add_gtest(special52_test
  SOURCES actions_fixture.cpp specialactions_test.cpp reportactions_test.cpp
  LIBS kzm_actions kzm_test_persist kzm_test_support
  MAIN core
  LABEL actions)
target_compile_definitions(special52_test PRIVATE KZM_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
add_dependencies(special52_test Strovane)
