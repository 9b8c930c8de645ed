# The outside-database actions on SQLite files: connecting, SQL, the cursor
# and its pending row, and the "for_sql" source.
kzm_add_gtest(extdb_test
  SOURCES actions_fixture.cpp extdb_test.cpp
  LIBS kzm_actions kzm_test_persist kzm_test_support
  MAIN core
  GROUP actions_test
  LABEL actions)
add_dependencies(actions_test Strovane)
