# The outside-database actions on SQLite files: connecting, SQL, the cursor
# and its pending row, and the "for_sql" source.
kzm_add_gtest(extdb_test
  SOURCES actions_fixture.cpp extdb_test.cpp
  LIBS kzm_actions kzm_test_persist kzm_test_support
  MAIN core
  LABEL actions)
target_compile_definitions(extdb_test PRIVATE KZM_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
add_dependencies(extdb_test Strovane)
