# The program links none of the libraries it opens at their first use (the
# transfers', sound's, scanner's, keyring's, mail's, outside tables', web
# pages', passwords' and spelling's): a library linked in is loaded,
# relocated and initialised by every start again, with all it pulls in.
# Run as: cmake -DPROGRAM=<KZM_VN> -P linked_libs.cmake
execute_process(COMMAND readelf -d "${PROGRAM}" OUTPUT_VARIABLE dynamic RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "readelf could not read ${PROGRAM}")
endif()
string(REGEX MATCHALL "NEEDED[^\n]*\\[[^]]*\\]" needed "${dynamic}")
if(NOT needed)
  message(FATAL_ERROR "no linked library found in ${PROGRAM}: the check reads nothing")
endif()
set(opened curl Qt6Multimedia sane secret gmime sqlite3 xml2 sodium hunspell gio-2 gobject-2)
set(found "")
foreach(entry IN LISTS needed)
  foreach(lib IN LISTS opened)
    if(entry MATCHES "\\[lib${lib}[^]]*\\]")
      list(APPEND found "${CMAKE_MATCH_0}")
    endif()
  endforeach()
endforeach()
if(found)
  message(FATAL_ERROR "the program links libraries it should open at their first use: ${found}")
endif()
