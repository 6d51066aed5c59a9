# The client's resource script and the files it pulls in, some generated at build time.
set(MICROCLIENT_GEN_DIR ${CMAKE_BINARY_DIR}/generated)
file(MAKE_DIRECTORY ${MICROCLIENT_GEN_DIR})

add_custom_command(
  OUTPUT ${MICROCLIENT_GEN_DIR}/microclient.ico
  COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/make_icon.py ${MICROCLIENT_GEN_DIR}/microclient.ico
  DEPENDS ${PROJECT_SOURCE_DIR}/tools/make_icon.py
  COMMENT "Drawing the client icon"
  VERBATIM)

# The skin archive: every file of resources/skin, packed deterministically. The list of
# files is written (only when it changes) so that a removed file also repacks the archive.
file(GLOB_RECURSE MICROCLIENT_SKIN_FILES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/resources/skin/*)
list(SORT MICROCLIENT_SKIN_FILES)
string(REPLACE ";" "\n" MICROCLIENT_SKIN_LIST "${MICROCLIENT_SKIN_FILES}")
file(CONFIGURE OUTPUT ${MICROCLIENT_GEN_DIR}/skin-files.txt CONTENT "${MICROCLIENT_SKIN_LIST}\n")
add_custom_command(
  OUTPUT ${MICROCLIENT_GEN_DIR}/skin.zip
  COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/make_skin_zip.py
          ${PROJECT_SOURCE_DIR}/resources/skin ${MICROCLIENT_GEN_DIR}/skin.zip
  DEPENDS ${PROJECT_SOURCE_DIR}/tools/make_skin_zip.py ${MICROCLIENT_GEN_DIR}/skin-files.txt
          ${MICROCLIENT_SKIN_FILES}
  COMMENT "Packing the skin archive"
  VERBATIM)

set(MICROCLIENT_RC_INPUTS
  ${MICROCLIENT_GEN_DIR}/microclient.ico
  ${MICROCLIENT_GEN_DIR}/skin.zip
  ${PROJECT_SOURCE_DIR}/resources/config.xml
  ${PROJECT_SOURCE_DIR}/resources/microclient.manifest
  ${PROJECT_SOURCE_DIR}/resources/resource.h)

# A custom command's rule exists only in the directory that defines it: a target elsewhere that
# lists its outputs as sources does not wait for them, and at a high -j starts first. Every
# target that carries the resource script therefore depends on this one target instead.
add_custom_target(microclient_resources
  DEPENDS ${MICROCLIENT_GEN_DIR}/microclient.ico ${MICROCLIENT_GEN_DIR}/skin.zip)

set(MICROCLIENT_RC ${PROJECT_SOURCE_DIR}/resources/microclient.rc)
set(CMAKE_RC_FLAGS "${CMAKE_RC_FLAGS} -I${PROJECT_SOURCE_DIR}/resources -I${MICROCLIENT_GEN_DIR}")

# Gives a target the client's resources (icon, configuration, skin archive, menu, manifest).
# A source file's properties belong to one directory: a target made elsewhere (the tests,
# the benchmarks) is given the script's inputs in its own directory, or its copy of the
# resources would stay at the skin it was first built with.
function(microclient_add_client_resources target)
  target_sources(${target} PRIVATE ${MICROCLIENT_RC})
  set_source_files_properties(${MICROCLIENT_RC} TARGET_DIRECTORY ${target} PROPERTIES
    OBJECT_DEPENDS "${MICROCLIENT_RC_INPUTS}")
  add_dependencies(${target} microclient_resources)
endfunction()
