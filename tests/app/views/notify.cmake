# Notifications, names and hotkeys, tab order and the start-up lists, the
# icon picker and the user menu, on real controls on the offscreen
# platform.
find_package(Qt6 REQUIRED COMPONENTS Test)
kzm_add_gtest(views_notify_test
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/notify_test.cpp ${CMAKE_CURRENT_SOURCE_DIR}/names_test.cpp
          ${CMAKE_CURRENT_SOURCE_DIR}/mymenu_test.cpp
  LIBS kzm_views kzm_test_support_gui Qt6::Test
  MAIN gui
  GROUP views_test
  LABEL views)
# The icon picker on a real database; the icon library comes from the
# program data the build makes.
kzm_add_gtest(views_iconpicker_test
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/iconpicker_test.cpp
  LIBS kzm_views kzm_test_support_gui kzm_test_persist Qt6::Test
  MAIN gui
  GROUP views_test
  LABEL views)
add_dependencies(views_test Strovane kzm_data)
