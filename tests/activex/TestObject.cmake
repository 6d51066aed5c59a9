# The ActiveX tests' own object: a module (tests/activex_test_object.dll) serving one
# windowless class, loaded by path or through a registration the tests write themselves.
add_library(activex_test_object SHARED
  ${CMAKE_CURRENT_LIST_DIR}/testobject/TestObject.cpp
  ${CMAKE_CURRENT_LIST_DIR}/testobject/TestObject.def)
microclient_target_defaults(activex_test_object)
target_include_directories(activex_test_object PRIVATE ${CMAKE_CURRENT_LIST_DIR}/..)
target_link_libraries(activex_test_object PRIVATE ole32 oleaut32 uuid user32 gdi32)
set_target_properties(activex_test_object PROPERTIES
  PREFIX "" OUTPUT_NAME activex_test_object RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
# The .def names the exports undecorated; on i686 the linker maps each to its stdcall symbol.
target_link_options(activex_test_object PRIVATE -Wl,--enable-stdcall-fixup)

if(TARGET activex_tests)
  add_dependencies(activex_tests activex_test_object)
endif()


# The end-to-end tests load the project's test browser object from the build tree.
if(TARGET activex_tests AND TARGET testbrowser)
  add_dependencies(activex_tests testbrowser)
endif()
# The fakes are written against COM's C interface, chosen before the first Windows header.
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/ComFakes.cpp PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
