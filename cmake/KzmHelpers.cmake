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

# The largest unity batch of test sources (KZM_UNITY_TEST_BATCH, or twice
# KZM_UNITY_BATCH when empty).
function(kzm_test_batch out)
  if(KZM_UNITY_TEST_BATCH)
    set(${out} ${KZM_UNITY_TEST_BATCH} PARENT_SCOPE)
  else()
    math(EXPR b "2 * ${KZM_UNITY_BATCH}")
    set(${out} ${b} PARENT_SCOPE)
  endif()
endfunction()

# What every test executable links and how it compiles, by its kind of main.
function(kzm_gtest_executable target main no_pch)
  target_link_libraries(${target} PRIVATE kzm_test_paths GTest::gmock)
  if(main STREQUAL "plain")
    # Plain tests (the store library) need neither Qt nor the service fakes.
    target_link_libraries(${target} PRIVATE GTest::gtest_main)
  else()
    target_link_libraries(${target} PRIVATE kzm_test_support kzm_test_main_${main})
  endif()
  kzm_warnings(${target})
  kzm_test_compile_options(${target})
  if(NOT no_pch)
    kzm_use_pch(${target} test_${main})
  endif()
endfunction()

# kzm_add_gtest(<target> [SOURCES ...] [LIBS ...] [MAIN plain|core|gui]
#               [LABEL <layer>] [KIND unit|integration] [TIMEOUT s]
#               [SHARDS n] [GROUP <executable>] [NO_PCH] [NO_UNITY])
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
#
# GROUP <executable>: the sources go into one executable shared by the
# calls of one folder that name it (see kzm_gtest_group_finish), and the
# CTest test <target> runs only the cases of its own sources in it. Every
# unit of a test pays for the headers of its layer, so one executable of a
# window layer compiles in far fewer units than a dozen small ones; each
# CTest test still runs the same cases in its own process as before.
function(kzm_add_gtest target)
  cmake_parse_arguments(T "NO_PCH;NO_UNITY" "MAIN;LABEL;KIND;TIMEOUT;SHARDS;GROUP" "SOURCES;LIBS" ${ARGN})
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
  kzm_test_batch(batch)
  if(T_GROUP)
    set(exe ${T_GROUP})
    set(abs "")
    foreach(src IN LISTS T_SOURCES)
      cmake_path(ABSOLUTE_PATH src BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} NORMALIZE)
      list(APPEND abs ${src})
    endforeach()
    if(NOT TARGET ${exe})
      add_executable(${exe})
      kzm_gtest_executable(${exe} ${T_MAIN} "${T_NO_PCH}")
      set_target_properties(${exe} PROPERTIES KZM_GROUP_MAIN ${T_MAIN}
                            KZM_GROUP_NO_UNITY "${T_NO_UNITY}" KZM_GROUP_LABEL "${T_LABEL}")
      # The sources join the executable once every call of this folder is in.
      cmake_language(EVAL CODE "cmake_language(DEFER CALL kzm_gtest_group_finish [[${exe}]])")
    else()
      get_target_property(group_main ${exe} KZM_GROUP_MAIN)
      if(NOT group_main STREQUAL T_MAIN)
        message(FATAL_ERROR "${target}: MAIN ${T_MAIN} differs from the ${group_main} of its group ${exe}")
      endif()
    endif()
    set_property(TARGET ${exe} APPEND PROPERTY KZM_GROUP_SOURCES ${abs})
    set_property(TARGET ${exe} APPEND PROPERTY KZM_GROUP_PARTS ${target})
    set_property(GLOBAL PROPERTY KZM_PART_SOURCES_${target} ${abs})
    target_link_libraries(${exe} PRIVATE ${T_LIBS})
  else()
    set(exe ${target})
    kzm_unity_sources(${target} T_SOURCES "${T_NO_UNITY}" ${batch})
    add_executable(${target} ${T_SOURCES})
    target_link_libraries(${target} PRIVATE ${T_LIBS})
    kzm_gtest_executable(${target} ${T_MAIN} "${T_NO_PCH}")
  endif()
  # One CTest test per executable (or per part of a group): starting a
  # process (with Qt, and under the sanitizers) costs far more than most
  # single cases, so each runs all its cases at once; GoogleTest's output
  # names any failing case.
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
    add_test(NAME ${name} COMMAND ${exe} --gtest_color=no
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

# The cases a list of test sources defines, as <macro>|<suite>|<name> (macro
# TEST, TEST_F or TEST_P).
function(kzm_gtest_cases out)
  set(cases "")
  set(ws "[ \t\r\n]*")
  set(id "[A-Za-z0-9_]+")
  foreach(src IN LISTS ARGN)
    # A case added to a source must reach its part's filter: an edit of the
    # source configures again.
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${src})
    file(READ ${src} text)
    string(REGEX MATCHALL "(^|[^A-Za-z0-9_])TEST(_F|_P)?\\(${ws}${id}${ws},${ws}${id}" found "${text}")
    foreach(f IN LISTS found)
      string(REGEX REPLACE "^.*(TEST(_F|_P)?)\\(${ws}(${id})${ws},${ws}(${id})$" "\\1|\\3|\\4" c "${f}")
      list(APPEND cases "${c}")
    endforeach()
  endforeach()
  set(${out} ${cases} PARENT_SCOPE)
endfunction()

# kzm_gtest_group_finish(<executable>)
# Runs at the end of the folder that declared the group: compiles the
# group's sources (each once, in unity batches) into it and gives each
# part's CTest tests the GoogleTest filter of its own cases: Suite.* for a
# suite only that part defines, Suite.Name case by case for a suite (a shared
# fixture) several parts use. Cases in a source several parts list belong to
# the first. The test <executable>_parts checks that the filters split the
# executable's cases exactly (each case in one part, none left out).
function(kzm_gtest_group_finish exe)
  get_target_property(sources ${exe} KZM_GROUP_SOURCES)
  list(REMOVE_DUPLICATES sources)
  get_target_property(unity_off ${exe} KZM_GROUP_NO_UNITY)
  kzm_test_batch(batch)
  kzm_unity_sources(${exe} sources "${unity_off}" ${batch})
  target_sources(${exe} PRIVATE ${sources})

  get_target_property(parts ${exe} KZM_GROUP_PARTS)
  set(claimed "")
  set(suites "")
  foreach(part IN LISTS parts)
    get_property(psrc GLOBAL PROPERTY KZM_PART_SOURCES_${part})
    set(own "")
    foreach(src IN LISTS psrc)
      if(NOT src IN_LIST claimed)
        list(APPEND claimed ${src})
        list(APPEND own ${src})
      endif()
    endforeach()
    kzm_gtest_cases(cases ${own})
    set(cases_${part} ${cases})
    set(part_suites "")
    foreach(c IN LISTS cases)
      string(REPLACE "|" ";" f "${c}")
      list(GET f 1 suite)
      list(APPEND part_suites ${suite})
    endforeach()
    list(REMOVE_DUPLICATES part_suites)
    foreach(suite IN LISTS part_suites)
      list(APPEND suites ${suite})
    endforeach()
  endforeach()
  # A suite more than one part defines cases of is shared.
  set(seen "")
  set(shared "")
  foreach(suite IN LISTS suites)
    if(suite IN_LIST seen)
      list(APPEND shared ${suite})
    endif()
    list(APPEND seen ${suite})
  endforeach()

  set(listing "")
  foreach(part IN LISTS parts)
    set(filter "")
    foreach(c IN LISTS cases_${part})
      string(REPLACE "|" ";" f "${c}")
      list(GET f 0 macro)
      list(GET f 1 suite)
      list(GET f 2 name)
      if(suite IN_LIST shared)
        set(entry "${suite}.${name}")
      else()
        set(entry "${suite}.*")
      endif()
      if(macro STREQUAL "TEST_P")
        # Value-parameterised cases are named <instances>/<suite>.<name>/<n>.
        set(entry "*/${entry}")
        if(suite IN_LIST shared)
          string(APPEND entry "/*")
        endif()
      endif()
      list(APPEND filter ${entry})
    endforeach()
    list(REMOVE_DUPLICATES filter)
    if(NOT filter)
      message(FATAL_ERROR "${part}: no test case found in its sources for the group ${exe}")
    endif()
    string(REPLACE ";" ":" filter "${filter}")
    get_property(names GLOBAL PROPERTY KZM_TESTS_OF_${part})
    set_property(TEST ${names} APPEND PROPERTY ENVIRONMENT "GTEST_FILTER=${filter}")
    string(APPEND listing "${part} ${filter}\n")
  endforeach()

  set(parts_file ${CMAKE_CURRENT_BINARY_DIR}/${exe}.parts)
  file(CONFIGURE OUTPUT ${parts_file} CONTENT "${listing}")
  add_test(NAME ${exe}_parts
           COMMAND ${CMAKE_COMMAND} -DEXE=$<TARGET_FILE:${exe}> -DPARTS=${parts_file}
                   -P ${PROJECT_SOURCE_DIR}/cmake/KzmCheckParts.cmake
           WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
  get_target_property(label ${exe} KZM_GROUP_LABEL)
  set_tests_properties(${exe}_parts PROPERTIES
    LABELS "${label};unit" TIMEOUT 120
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;KZM_SOURCE_DIR=${PROJECT_SOURCE_DIR};KZM_BUILD_DIR=${CMAKE_BINARY_DIR}")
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
