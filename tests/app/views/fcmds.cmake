# The folder, record and database commands, on the folder views' test
# database with a Recycle Bin added and real grids on the offscreen
# platform; deleting (with its runs of hundreds of records) apart from the
# other commands so that neither runs long.
find_package(Qt6 REQUIRED COMPONENTS Test)
foreach(part delete commands)
  if(part STREQUAL "delete")
    set(sources ${CMAKE_CURRENT_SOURCE_DIR}/delcmds_test.cpp ${CMAKE_CURRENT_SOURCE_DIR}/cmdactions_test.cpp)
  else()
    # A full disk for a rename and a restore (tests/acceptance/fulldisk.h).
    set(sources ${CMAKE_CURRENT_SOURCE_DIR}/foldercmds_test.cpp ${CMAKE_CURRENT_SOURCE_DIR}/reccmds_test.cpp
                ${CMAKE_CURRENT_SOURCE_DIR}/dbcmds_test.cpp ${PROJECT_SOURCE_DIR}/tests/acceptance/fulldisk.cpp)
  endif()
  kzm_add_gtest(views_${part}_test
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/views_fixture.cpp ${CMAKE_CURRENT_SOURCE_DIR}/commands_fixture.cpp
            ${sources}
            ${PROJECT_SOURCE_DIR}/tests/app/records/records_db.cpp
            ${PROJECT_SOURCE_DIR}/tests/app/records/access_fixture.cpp
            ${PROJECT_SOURCE_DIR}/tests/app/records/records_fixture.cpp
    LIBS kzm_views kzm_test_support_forms kzm_test_persist Qt6::Test
    MAIN gui
    GROUP views_test
    LABEL views)
  target_include_directories(views_test PRIVATE ${PROJECT_SOURCE_DIR}/tests/app/records)
  add_dependencies(views_test Strovane)
endforeach()
# The full-disk stand-ins of pwrite and pwritev are bound by the store
# library the tests load.
target_include_directories(views_test PRIVATE ${PROJECT_SOURCE_DIR}/tests/acceptance)
target_link_options(views_test PRIVATE "LINKER:--export-dynamic-symbol=pwrite"
                    "LINKER:--export-dynamic-symbol=pwritev")
