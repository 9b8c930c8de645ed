# Build speed: precompiled headers shared by every library or test of one
# kind, and unity batches (several sources compiled as one translation unit).
# Both are made so that the compiler cache shares their results between
# clones and work trees: the precompiled headers name only system headers,
# and a batch includes its sources by paths relative to itself.

# Headers every precompiled header holds: the standard library, then per Qt
# level the Qt classes most of our sources include. Only system headers go
# here; our own headers change too often.
set(KZM_PCH_STD
  <algorithm> <array> <cstdint> <cstring> <functional> <map> <memory>
  <optional> <string> <string_view> <utility> <vector>)
set(KZM_PCH_QTCORE
  <QByteArray> <QCoreApplication> <QDir> <QFile> <QFileInfo> <QString>)
set(KZM_PCH_QTGUI <QColor> <QFont> <QImage> <QPainter>)
# The window layers' headers include these widget classes (menus, line and
# text edits, lists and trees, dialogs) in nearly every unit: precompiled
# they saved about 15% of a main-window test batch's compile.
set(KZM_PCH_QTWIDGETS <QApplication> <QTextCursor> <QTextDocument> <QWidget>
  <QAction> <QCheckBox> <QComboBox> <QDateTime> <QDialog> <QLabel> <QLineEdit>
  <QListWidget> <QMenu> <QPlainTextEdit> <QPointer> <QPushButton> <QScrollBar>
  <QTimer> <QTreeWidget>)
set(KZM_PCH_TEST <gtest/gtest.h>)

# kzm_pch_owner(<kind>) -> target kzm_pch_<kind>
# The target that compiles one shared precompiled header. Kinds: lib_core,
# lib_gui, lib_widgets (static libraries on that Qt level), test_plain,
# test_core, test_gui (test executables by their main). The owner is compiled
# exactly like the targets that reuse its header (a header is only used when
# the flags match), from an empty source, and is never linked.
function(kzm_pch_owner kind)
  set(owner kzm_pch_${kind})
  if(TARGET ${owner})
    return()
  endif()
  set(src ${CMAKE_BINARY_DIR}/kzm_pch/${kind}.cpp)
  file(CONFIGURE OUTPUT ${src}
       CONTENT "// Made by the build: owns the precompiled header @kind@.\n" @ONLY)
  add_library(${owner} OBJECT ${src})
  set_target_properties(${owner} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
  kzm_warnings(${owner})
  set(headers ${KZM_PCH_STD})
  if(kind MATCHES "^test_")
    # Executables: position-independent executable code, test flags.
    set_target_properties(${owner} PROPERTIES POSITION_INDEPENDENT_CODE OFF)
    target_compile_options(${owner} PRIVATE ${CMAKE_CXX_COMPILE_OPTIONS_PIE})
    kzm_test_compile_options(${owner})
    target_link_libraries(${owner} PRIVATE GTest::gtest)
    list(APPEND headers ${KZM_PCH_TEST})
  endif()
  if(kind MATCHES "_(core|gui|widgets)$")
    target_link_libraries(${owner} PRIVATE Qt6::Core)
    list(APPEND headers ${KZM_PCH_QTCORE})
  endif()
  if(kind MATCHES "_(gui|widgets)$")
    target_link_libraries(${owner} PRIVATE Qt6::Gui)
    list(APPEND headers ${KZM_PCH_QTGUI})
  endif()
  if(kind MATCHES "^lib_widgets$|^test_gui$")
    target_link_libraries(${owner} PRIVATE Qt6::Widgets)
    list(APPEND headers ${KZM_PCH_QTWIDGETS})
  endif()
  target_precompile_headers(${owner} PRIVATE ${headers})
endfunction()

# kzm_use_pch(<target> <kind>)
# <target> compiles with the shared precompiled header of <kind> (nothing
# when KZM_PCH is off).
function(kzm_use_pch target kind)
  if(NOT KZM_PCH)
    return()
  endif()
  kzm_pch_owner(${kind})
  target_precompile_headers(${target} REUSE_FROM kzm_pch_${kind})
endfunction()

# kzm_unity_sources(<target> <sources-var> <unity-off> [<batch>])
# Replaces the C++ sources in <sources-var> by unity batches of about
# <batch> (default KZM_UNITY_BATCH) sources each, written under the build folder; other
# sources stay as they are. Nothing changes when <unity-off> is true, KZM_UNITY is
# off or <target> is listed in KZM_NO_UNITY. The sources of one batch share
# one translation unit, so two of them must not define the same name at file
# scope (in an unnamed namespace or static): give helpers distinct names.
function(kzm_unity_sources target var unity_off)
  if(unity_off OR NOT KZM_UNITY OR target IN_LIST KZM_NO_UNITY)
    return()
  endif()
  set(cxx "")
  set(out "")
  foreach(src IN LISTS ${var})
    cmake_path(ABSOLUTE_PATH src BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} NORMALIZE)
    if(src MATCHES "\\.(cpp|cc|cxx)$")
      list(APPEND cxx ${src})
    else()
      list(APPEND out ${src})
    endif()
  endforeach()
  set(batch ${KZM_UNITY_BATCH})
  if(ARGC GREATER 3 AND ARGV3)
    set(batch ${ARGV3})
  endif()
  list(LENGTH cxx n)
  if(n LESS 2)
    return()
  endif()
  # Batches of even size, none larger than <batch>.
  math(EXPR batches "(${n} + ${batch} - 1) / ${batch}")
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/${target}.unity)
  set(made "")
  foreach(b RANGE 1 ${batches})
    math(EXPR first "(${b} - 1) * ${n} / ${batches}")
    math(EXPR last "${b} * ${n} / ${batches} - 1")
    set(text "// Made by the build: sources of ${target} compiled as one unit.\n")
    foreach(k RANGE ${first} ${last})
      list(GET cxx ${k} src)
      file(RELATIVE_PATH rel ${dir} ${src})
      string(APPEND text "#include \"${rel}\"\n")
    endforeach()
    # Rewritten only when the list changes, so nothing recompiles needlessly.
    file(CONFIGURE OUTPUT ${dir}/batch${b}.cpp CONTENT "${text}")
    list(APPEND made ${dir}/batch${b}.cpp)
  endforeach()
  set(${var} ${made} ${out} PARENT_SCOPE)
  # Every source of a batch is an included file, for which GCC warns about
  # test fixtures in unnamed namespaces, a warning meant for headers.
  set_source_files_properties(${made} PROPERTIES COMPILE_OPTIONS -Wno-subobject-linkage)
endfunction()
