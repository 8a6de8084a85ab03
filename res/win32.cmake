# The version resource of the Windows program: a VERSIONINFO made from the
# project version and compiled by windres into the executable, where the
# system's version functions read it.
enable_language(RC)

set(QUORREL_RC_VERSION_TWEAK "${PROJECT_VERSION_TWEAK}")
if(QUORREL_RC_VERSION_TWEAK STREQUAL "")
  set(QUORREL_RC_VERSION_TWEAK 0)
endif()
set(QUORREL_RC_VERSION_TEXT
  "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.${QUORREL_RC_VERSION_TWEAK}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/quorrel.rc.in ${CMAKE_CURRENT_BINARY_DIR}/quorrel.rc @ONLY)

# An object library, as the ELF block is, so the program links it the same way.
add_library(quorrel_version_resource OBJECT ${CMAKE_CURRENT_BINARY_DIR}/quorrel.rc)
