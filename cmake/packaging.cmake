# Install rules (the program, its manual page, its bash completion, the
# schema of its JSON document, the copyright file, and quorrel-fleet with its
# package and manual page) and the
# Debian package that CPack builds from them: `cpack -G DEB` in a build tree.

# The package and the manual page are for Debian-like systems; a Windows build
# installs nothing from here.
if(WIN32)
  return()
endif()

include(GNUInstallDirs)

install(TARGETS quorrel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT quorrel)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright
        DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT quorrel)
# Where bash-completion looks for a command's completion, by its name.
install(FILES ${PROJECT_SOURCE_DIR}/completion/quorrel.bash
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME quorrel
        COMPONENT quorrel)

# `cmake --install` puts the manual page in place as it is. The package ships
# it gzipped, with a gzipped changelog, as Debian's policy asks.
install(FILES ${PROJECT_SOURCE_DIR}/man/quorrel.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT manual)
# The schema is data for programs that read the documents, so it goes where
# data goes, and with the program itself in the package.
install(FILES ${PROJECT_SOURCE_DIR}/man/quorrel.schema.json
        DESTINATION ${CMAKE_INSTALL_DATADIR}/quorrel COMPONENT quorrel)
# quorrel-fleet beside the program, whose quorrel it runs by default, and
# its Python package where the command looks for it: ../share/quorrel/fleet
# from its own directory.
install(PROGRAMS ${PROJECT_SOURCE_DIR}/fleet/quorrel-fleet
        DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT quorrel)
file(GLOB QUORREL_FLEET_MODULES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/fleet/quorrel_fleet/*.py)
install(FILES ${QUORREL_FLEET_MODULES}
        DESTINATION ${CMAKE_INSTALL_DATADIR}/quorrel/fleet/quorrel_fleet COMPONENT quorrel)
install(FILES ${PROJECT_SOURCE_DIR}/man/quorrel-fleet.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT manual)
find_program(QUORREL_GZIP gzip)

# Gzips `source` at build time into packaging/<name>.gz of the build tree and
# sets `output` to that path. The gzip header holds no name or time, so two
# builds of the package are the same.
function(quorrel_gzip source output)
  get_filename_component(name ${source} NAME)
  set(copy ${CMAKE_CURRENT_BINARY_DIR}/packaging/${name})
  add_custom_command(
    OUTPUT ${copy}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${copy}
    COMMAND ${QUORREL_GZIP} -9nf ${copy}
    DEPENDS ${source}
    COMMENT "Compressing ${name}"
    VERBATIM)
  set(${output} ${copy}.gz PARENT_SCOPE)
endfunction()

if(QUORREL_GZIP)
  quorrel_gzip(${PROJECT_SOURCE_DIR}/man/quorrel.1 QUORREL_MAN_GZ)
  quorrel_gzip(${PROJECT_SOURCE_DIR}/man/quorrel-fleet.1 QUORREL_FLEET_MAN_GZ)
  quorrel_gzip(${PROJECT_SOURCE_DIR}/packaging/changelog QUORREL_CHANGELOG_GZ)
  add_custom_target(quorrel_package_files ALL
                    DEPENDS ${QUORREL_MAN_GZ} ${QUORREL_FLEET_MAN_GZ} ${QUORREL_CHANGELOG_GZ})
  install(FILES ${QUORREL_MAN_GZ} ${QUORREL_FLEET_MAN_GZ} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
          COMPONENT package_only EXCLUDE_FROM_ALL)
  install(FILES ${QUORREL_CHANGELOG_GZ} DESTINATION ${CMAKE_INSTALL_DOCDIR}
          COMPONENT package_only EXCLUDE_FROM_ALL)
  set(QUORREL_PACKAGE_EXTRA package_only)
else()
  set(QUORREL_PACKAGE_EXTRA manual)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorrel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Quorrel developers")
set(CPACK_PACKAGE_CONTACT "The Quorrel developers <quorrel@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "count code, comment and empty lines in C-family source files")
# One package holding the program and the gzipped files, not one package per
# install component.
set(CPACK_COMPONENTS_ALL quorrel ${QUORREL_PACKAGE_EXTRA})
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The architecture of the machine that builds the package (amd64 on a PC),
# as dpkg names it.
find_program(QUORREL_DPKG dpkg)
if(QUORREL_DPKG)
  execute_process(COMMAND ${QUORREL_DPKG} --print-architecture
                  OUTPUT_VARIABLE CPACK_DEBIAN_PACKAGE_ARCHITECTURE
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
endif()
if(NOT CPACK_DEBIAN_PACKAGE_ARCHITECTURE)
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE amd64)
endif()
# dpkg-shlibdeps reads the libraries the program links (libc, libstdc++,
# libgcc) and names the packages and versions they come from.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# quorrel-fleet is a Python 3 script: python3 joins, in Depends, what
# dpkg-shlibdeps finds. It also needs Dask's distributed, which the program
# itself does not, so that is recommended rather than required.
set(CPACK_DEBIAN_PACKAGE_DEPENDS python3)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS python3-distributed)
# CPack puts the summary above this text as the description's first line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Quorrel reads every C, C++, C#, Java, JavaScript and PHP source file in a
file or a directory tree and sorts each line into code, comment, empty
comment or empty line, marking preprocessor directives. It prints a
statistics block per file, or a progress dot, and a summary of the whole
run. quorrel-fleet counts many git repositories with it on a Dask cluster.")

include(CPack)
