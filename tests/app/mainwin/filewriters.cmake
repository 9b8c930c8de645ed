# Every writer of a file for the user against a full disk, a failing sync
# and a folder that is gone. Its own executable: it exports the full-disk
# stand-ins of the write calls (tests/acceptance/fulldisk.h), so that Qt's
# printer and the store library bind them as they would the C library's.
find_package(Qt6 REQUIRED COMPONENTS Test PrintSupport)
kzm_add_gtest(filewriters_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/filewriters_test.cpp
          ${PROJECT_SOURCE_DIR}/tests/app/records/records_db.cpp
          ${PROJECT_SOURCE_DIR}/tests/app/records/records_fixture.cpp
          ${PROJECT_SOURCE_DIR}/tests/acceptance/fulldisk.cpp
  LIBS kzm_mainwin kzm_dbadmin kzm_mail kzm_test_support_gui kzm_test_persist Qt6::Test Qt6::PrintSupport
  MAIN gui
  LABEL mainwin)
add_dependencies(filewriters_test Strovane)
target_include_directories(filewriters_test PRIVATE ${PROJECT_SOURCE_DIR}/tests/app/records
                           ${PROJECT_SOURCE_DIR}/tests/acceptance)
target_link_options(filewriters_test PRIVATE "LINKER:--export-dynamic-symbol=pwrite"
                    "LINKER:--export-dynamic-symbol=pwritev" "LINKER:--export-dynamic-symbol=write")
