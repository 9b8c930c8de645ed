# Record sets, the change gate and the record, folder and page actions on
# the records layer's test database (the store library sits beside the
# test executable).
kzm_add_gtest(actrecs_test
  SOURCES ../records/records_fixture.cpp ../records/records_db.cpp ../records/access_fixture.cpp
          actrecs_fixture.cpp recordsets_test.cpp changegate_test.cpp recactions_test.cpp
          folderactions_test.cpp pageactions_test.cpp
  LIBS kzm_actions kzm_test_persist kzm_test_support
  MAIN core
  GROUP actions_test
  LABEL actions)
add_dependencies(actions_test Strovane)
target_include_directories(actions_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/../records)
