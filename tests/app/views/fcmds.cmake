# The folder, record and database commands, on the folder views' test
# database with a Recycle Bin added and real grids on the offscreen
# platform.
find_package(Qt6 REQUIRED COMPONENTS Test)
kzm_add_gtest(views_commands_test
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/views_fixture.cpp ${CMAKE_CURRENT_SOURCE_DIR}/commands_fixture.cpp
          ${CMAKE_CURRENT_SOURCE_DIR}/delcmds_test.cpp
          ${CMAKE_CURRENT_SOURCE_DIR}/foldercmds_test.cpp ${CMAKE_CURRENT_SOURCE_DIR}/reccmds_test.cpp
          ${PROJECT_SOURCE_DIR}/tests/app/records/records_db.cpp
          ${PROJECT_SOURCE_DIR}/tests/app/records/access_fixture.cpp
          ${PROJECT_SOURCE_DIR}/tests/app/records/records_fixture.cpp
  LIBS kzm_views kzm_test_support_forms kzm_test_persist Qt6::Test
  MAIN gui
  LABEL views)
target_include_directories(views_commands_test PRIVATE ${PROJECT_SOURCE_DIR}/tests/app/records)
target_compile_definitions(views_commands_test PRIVATE KZM_SOURCE_DATA="${PROJECT_SOURCE_DIR}/Data")
add_dependencies(views_commands_test Strovane)
