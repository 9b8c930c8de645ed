# Shared build helpers: warning flags for our own targets, the program's
# subsystem libraries and the test executables, and what keeps the build
# fast: shared precompiled headers and unity batches (see KzmBuildSpeed).

include(KzmBuildSpeed)

# Warnings for code we write (never for third-party code).
function(kzm_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(KZM_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# Test code is compiled for speed of building: optimising GoogleTest's large
# test bodies costs more time than the tests ever take to run. Sanitizer
# (Debug) builds keep line tables for their reports.
function(kzm_test_compile_options target)
  if(CMAKE_BUILD_TYPE STREQUAL "Debug")
    target_compile_options(${target} PRIVATE -g1)
  else()
    target_compile_options(${target} PRIVATE -O1 -g0)
  endif()
endfunction()

# kzm_test_library(<target> <plain|core|gui>)
# A static library of test support code (fixtures, fakes, test mains): built
# like the test executables it goes into (position-independent executable
# code, the test flags) so that it shares their precompiled header.
function(kzm_test_library target kind)
  kzm_warnings(${target})
  set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE OFF)
  target_compile_options(${target} PRIVATE ${CMAKE_CXX_COMPILE_OPTIONS_PIE})
  kzm_test_compile_options(${target})
  kzm_use_pch(${target} test_${kind})
endfunction()

# kzm_app_library(<name> [DEPS ...] [QT Core Gui Widgets] [NO_PCH] [NO_UNITY])
# One static library per app/<folder>, built from every .cpp of the folder:
# target kzm_<name>, includes rooted at app/ so that headers are included as
# "core/partext.h". Libraries on Qt share the precompiled Qt and standard
# headers of their Qt level; the sources compile in unity batches. NO_PCH and
# NO_UNITY switch either off for this library (KZM_NO_UNITY does it without
# editing: -DKZM_NO_UNITY="kzm_ui;ui_test").
function(kzm_app_library name)
  cmake_parse_arguments(A "NO_PCH;NO_UNITY" "" "DEPS;QT" ${ARGN})
  file(GLOB A_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB A_HEADERS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  set(target kzm_${name})
  kzm_unity_sources(${target} A_SOURCES ${A_NO_UNITY})
  # The headers are listed too, so that moc finds the Q_OBJECT classes when
  # the sources compile in batches.
  add_library(${target} STATIC ${A_SOURCES} ${A_HEADERS})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/app)
  foreach(q IN LISTS A_QT)
    target_link_libraries(${target} PUBLIC Qt6::${q})
  endforeach()
  if(A_DEPS)
    target_link_libraries(${target} PUBLIC ${A_DEPS})
  endif()
  kzm_warnings(${target})
  if(NOT A_NO_PCH)
    if("Widgets" IN_LIST A_QT)
      kzm_use_pch(${target} lib_widgets)
    elseif("Gui" IN_LIST A_QT)
      kzm_use_pch(${target} lib_gui)
    elseif("Core" IN_LIST A_QT)
      kzm_use_pch(${target} lib_core)
    endif()
  endif()
endfunction()

# kzm_add_gtest(<target> [SOURCES ...] [LIBS ...] [MAIN plain|core|gui]
#               [LABEL <layer>] [KIND unit|integration] [TIMEOUT s]
#               [SHARDS n] [NO_PCH] [NO_UNITY])
# Builds a GoogleTest executable and registers each of its tests with CTest.
# MAIN plain: gtest's own main; core: a QCoreApplication; gui: a QApplication
# on the offscreen platform. The executable is one CTest test labelled with
# <layer> and <kind> (`ctest -L store`, `ctest -L integration`). The sources
# share the precompiled GoogleTest, standard (and for core and gui Qt)
# headers and compile in unity batches; NO_PCH and NO_UNITY switch either off.
# No folder is compiled into a test: the test finds the source tree and the
# build folder through KZM_SOURCE_DIR and KZM_BUILD_DIR, which CTest sets
# (tests/support/paths/testpaths.h), so that the compiler cache serves the
# same objects to clones in other folders.
function(kzm_add_gtest target)
  cmake_parse_arguments(T "NO_PCH;NO_UNITY" "MAIN;LABEL;KIND;TIMEOUT;SHARDS" "SOURCES;LIBS" ${ARGN})
  if(NOT T_MAIN)
    set(T_MAIN plain)
  endif()
  if(NOT T_KIND)
    set(T_KIND unit)
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  if(NOT T_SOURCES)
    # Every *_test.cpp of the folder.
    file(GLOB T_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  endif()
  kzm_unity_sources(${target} T_SOURCES ${T_NO_UNITY})
  add_executable(${target} ${T_SOURCES})
  target_link_libraries(${target} PRIVATE ${T_LIBS} kzm_test_paths GTest::gmock)
  if(T_MAIN STREQUAL "plain")
    # Plain tests (the store library) need neither Qt nor the service fakes.
    target_link_libraries(${target} PRIVATE GTest::gtest_main)
  else()
    target_link_libraries(${target} PRIVATE kzm_test_support kzm_test_main_${T_MAIN})
  endif()
  kzm_warnings(${target})
  kzm_test_compile_options(${target})
  if(NOT T_NO_PCH)
    kzm_use_pch(${target} test_${T_MAIN})
  endif()
  # One CTest test per executable: starting a process (with Qt, and under
  # the sanitizers) costs far more than most single cases, so each executable
  # runs all its cases at once; GoogleTest's output names any failing case.
  # SHARDS n splits the cases of a long suite over n CTest tests that run
  # side by side (GoogleTest's sharding: case k runs in test k mod n), named
  # <target>.1 .. <target>.n.
  set(env "QT_QPA_PLATFORM=offscreen;KZM_SOURCE_DIR=${PROJECT_SOURCE_DIR};KZM_BUILD_DIR=${CMAKE_BINARY_DIR}")
  set(names ${target})
  if(T_SHARDS GREATER 1)
    set(names "")
    foreach(i RANGE 1 ${T_SHARDS})
      list(APPEND names ${target}.${i})
    endforeach()
  endif()
  set(index 0)
  foreach(name IN LISTS names)
    add_test(NAME ${name} COMMAND ${target} --gtest_color=no
             WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
    set(test_env ${env})
    if(T_SHARDS GREATER 1)
      list(APPEND test_env GTEST_TOTAL_SHARDS=${T_SHARDS} GTEST_SHARD_INDEX=${index})
    endif()
    set_tests_properties(${name} PROPERTIES
      LABELS "${T_LABEL};${T_KIND}"
      TIMEOUT ${T_TIMEOUT}
      ENVIRONMENT "${test_env}")
    math(EXPR index "${index} + 1")
  endforeach()
  set_property(GLOBAL PROPERTY KZM_TESTS_OF_${target} ${names})
endfunction()

# kzm_test_env(<test> <NAME=value>...)
# Adds variables to a test's environment, typically the path of a helper
# program or library the test starts or loads:
# kzm_test_env(sysacts_test "KZM_ARGWRITER=$<TARGET_FILE:kzm_argwriter>").
# The test reads them with kzmtest::envPath.
function(kzm_test_env test)
  get_property(names GLOBAL PROPERTY KZM_TESTS_OF_${test})
  if(NOT names)
    set(names ${test})
  endif()
  set_property(TEST ${names} APPEND PROPERTY ENVIRONMENT ${ARGN})
endfunction()
