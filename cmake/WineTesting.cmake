# Tests are Windows programs of this tree's architecture; CTest runs them under Wine's loader
# for it (a 64-bit prefix runs both), in this build's prefix unless the test command names
# another (MICROCLIENT_WINEPREFIX) or CTest hands the test a session of its own.
set(MICROCLIENT_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)
if(MICROCLIENT_ARCH STREQUAL "i686")
  set(MICROCLIENT_WINE_LOADER /usr/lib/wine/wine)
else()
  set(MICROCLIENT_WINE_LOADER /usr/lib/wine/wine64)
endif()
configure_file(${PROJECT_SOURCE_DIR}/cmake/wine-run.sh.in ${CMAKE_BINARY_DIR}/wine-run
  @ONLY FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# CTest runs test programs through wine-test, which tells a stall of Wine on a program's way
# out (rerun once, and named in the retry log) from a hang of the test (failed).
set(MICROCLIENT_RETRY_LOG ${CMAKE_BINARY_DIR}/Testing/retried-tests.log)
configure_file(${PROJECT_SOURCE_DIR}/cmake/wine-test.sh.in ${CMAKE_BINARY_DIR}/wine-test
  @ONLY FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-test)

set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

include(GoogleTest)

# A Windows path (Wine's Z: drive) for a path of this machine, for tests that open files.
function(microclient_windows_path out path)
  string(REPLACE "/" "\\\\" winpath "Z:${path}")
  set(${out} "${winpath}" PARENT_SCOPE)
endfunction()

# One test executable per folder of tests/, each GoogleTest case its own CTest test.
function(microclient_add_test_suite name dir)
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.rc)
  set(target ${name}_tests)
  add_executable(${target} ${sources})
  microclient_target_defaults(${target})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${target} PRIVATE testsupport)
  # The suites share the test support's precompiled headers, built with the same flags.
  if(MICROCLIENT_TESTS)
    target_precompile_headers(${target} REUSE_FROM testsupport)
    target_compile_options(${target} PRIVATE ${MICROCLIENT_PCH_QUIET})
  endif()
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  gtest_add_tests(TARGET ${target} TEST_PREFIX "${name}." TEST_LIST tests_added)
  # A case runs in well under a second. wine-test fails one that has not finished its work
  # after 150 s, and reruns once one that stalls on its way out; CTest's own limit only backs
  # that up.
  set_tests_properties(${tests_added} PROPERTIES TIMEOUT 400)
endfunction()
