# Notifications, names and hotkeys, tab order and the start-up lists, the
# icon picker and the user menu, on real controls on the offscreen
# platform.
find_package(Qt6 REQUIRED COMPONENTS Test)
kzm_add_gtest(views_notify_test
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/notify_test.cpp ${CMAKE_CURRENT_SOURCE_DIR}/names_test.cpp
          ${CMAKE_CURRENT_SOURCE_DIR}/mymenu_test.cpp
  LIBS kzm_views kzm_test_support_gui Qt6::Test
  MAIN gui
  LABEL views)
target_compile_definitions(views_notify_test PRIVATE
  KZM_NOTIFY_TEXTS="${CMAKE_CURRENT_SOURCE_DIR}/notify_texts.txt"
  KZM_SOURCE_DATA="${PROJECT_SOURCE_DIR}/Data")
# The icon picker on a real database; the icon library comes from the
# program data the build makes.
kzm_add_gtest(views_iconpicker_test
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/iconpicker_test.cpp
  LIBS kzm_views kzm_test_support_gui kzm_test_persist Qt6::Test
  MAIN gui
  LABEL views)
target_compile_definitions(views_iconpicker_test PRIVATE
  KZM_NOTIFY_TEXTS="${CMAKE_CURRENT_SOURCE_DIR}/notify_texts.txt"
  KZM_PROGRAM_DATA="${CMAKE_BINARY_DIR}/share/kzm_vn")
add_dependencies(views_iconpicker_test Strovane kzm_data)
