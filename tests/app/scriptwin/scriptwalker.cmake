# The script walker of the script designer on a real database (the store
# library sits beside the test executable), with the records layer's small
# database; an executable of its own, since it builds on that fixture.
kzm_add_gtest(scriptwalker_test
  SOURCES ../records/records_fixture.cpp ../records/records_db.cpp scriptwalker_test.cpp
  LIBS kzm_scriptwin kzm_test_support_gui kzm_test_persist
  MAIN gui
  LABEL scriptwin)
add_dependencies(scriptwalker_test Strovane)
target_include_directories(scriptwalker_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/../records)
