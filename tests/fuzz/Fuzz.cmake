# The fuzz driver and its generated seeds. CTest runs a small share of every target (which
# also replays the regression inputs in tests/corpus); "tools/dev.sh fuzz" runs the full
# count.
set(FUZZ_SEED_DIR ${CMAKE_BINARY_DIR}/tests/fuzz-seeds)
set(FUZZ_CI_INPUTS 2000 CACHE STRING "Mutated inputs per fuzz target in the test suite")
file(GLOB FUZZ_SEED_SOURCES CONFIGURE_DEPENDS
     ${PROJECT_SOURCE_DIR}/resources/config.xml ${PROJECT_SOURCE_DIR}/resources/skin/*)
add_custom_command(
  OUTPUT ${FUZZ_SEED_DIR}/seeds.stamp
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/make_seeds.py ${PROJECT_SOURCE_DIR} ${FUZZ_SEED_DIR}
  COMMAND ${CMAKE_COMMAND} -E touch ${FUZZ_SEED_DIR}/seeds.stamp
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/make_seeds.py ${FUZZ_SEED_SOURCES}
  COMMENT "Writing the fuzz seeds"
  VERBATIM)
add_custom_target(fuzz_seeds DEPENDS ${FUZZ_SEED_DIR}/seeds.stamp)

file(GLOB FUZZ_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
add_executable(fuzz_driver ${FUZZ_SOURCES})
microclient_target_defaults(fuzz_driver)
target_include_directories(fuzz_driver PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_include_directories(fuzz_driver SYSTEM PRIVATE ${STB_INCLUDE_DIR})
target_link_libraries(fuzz_driver PRIVATE testsupport)
microclient_precompile(fuzz_driver)
set_target_properties(fuzz_driver PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
add_dependencies(fuzz_driver fuzz_seeds markup_test_archives)

microclient_windows_path(fuzz_findings_win ${CMAKE_BINARY_DIR}/fuzz-findings/ci)
foreach(target markup zip picture attribute builder executable)
  add_test(NAME fuzz.${target}
           COMMAND fuzz_driver ${target} --inputs ${FUZZ_CI_INPUTS} --findings ${fuzz_findings_win})
  set_tests_properties(fuzz.${target} PROPERTIES TIMEOUT 600 ENVIRONMENT MICROCLIENT_TEST_HANG=280)
endforeach()
