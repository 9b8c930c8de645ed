# The program's sound player: the sound module opened at the first sound.
find_package(Qt6 REQUIRED COMPONENTS Test)
kzm_add_gtest(mainwin_sound_test
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/soundplayer_test.cpp
  LIBS kzm_mainwin kzm_test_support_gui
  MAIN gui
  GROUP mainwin_test
  LABEL mainwin)
