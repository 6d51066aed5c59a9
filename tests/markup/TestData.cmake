# What the markup tests read besides their sources: ZIP archives written at build time by
# Python's zipfile and Info-ZIP's zip (tests/markup-archives/ in the build tree), and a
# control plug-in module (tests/skinui_test_plugin.dll).
set(MARKUP_ARCHIVE_DIR ${CMAKE_BINARY_DIR}/tests/markup-archives)
add_custom_command(
  OUTPUT ${MARKUP_ARCHIVE_DIR}/archives.stamp
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/make_test_archives.py ${MARKUP_ARCHIVE_DIR}
  COMMAND ${CMAKE_COMMAND} -E touch ${MARKUP_ARCHIVE_DIR}/archives.stamp
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/make_test_archives.py
  COMMENT "Writing the test archives"
  VERBATIM)
add_custom_target(markup_test_archives DEPENDS ${MARKUP_ARCHIVE_DIR}/archives.stamp)

add_library(markup_test_plugin SHARED ${CMAKE_CURRENT_LIST_DIR}/plugin/TestPlugin.cpp)
microclient_target_defaults(markup_test_plugin)
set_target_properties(markup_test_plugin PROPERTIES
  PREFIX "" OUTPUT_NAME skinui_test_plugin RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)

if(TARGET markup_tests)
  add_dependencies(markup_tests markup_test_archives markup_test_plugin)
endif()
