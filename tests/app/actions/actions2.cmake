# The field references and choosers, file and folder actions, variable-
# setting actions, field and element actions, user functions, record links
# and attachments, on the record action tests' database.
kzm_add_gtest(actions2_test
  SOURCES ../records/records_fixture.cpp ../records/records_db.cpp ../records/access_fixture.cpp
          actrecs_fixture.cpp act2_fixture.cpp fieldrefs_test.cpp fileactions_test.cpp
          varactions_test.cpp fieldactions_test.cpp ufactions_test.cpp
  LIBS kzm_actions kzm_test_persist kzm_test_support
  MAIN core
  GROUP actions_test
  LABEL actions)
add_dependencies(actions_test Strovane)
target_include_directories(actions_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/../records)
