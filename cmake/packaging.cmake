# Install rules (the program, its manual page, the copyright file) and the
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

# `cmake --install` puts the manual page in place as it is; the package ships
# it gzipped, as Debian's policy asks, with no name or time in the gzip header
# so that two builds of the package are the same.
install(FILES ${PROJECT_SOURCE_DIR}/man/quorrel.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT manual)
find_program(QUORREL_GZIP gzip)
if(QUORREL_GZIP)
  set(QUORREL_MAN_GZ ${CMAKE_CURRENT_BINARY_DIR}/man/quorrel.1.gz)
  add_custom_command(
    OUTPUT ${QUORREL_MAN_GZ}
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/man/quorrel.1
            ${CMAKE_CURRENT_BINARY_DIR}/man/quorrel.1
    COMMAND ${QUORREL_GZIP} -9nf ${CMAKE_CURRENT_BINARY_DIR}/man/quorrel.1
    DEPENDS ${PROJECT_SOURCE_DIR}/man/quorrel.1
    COMMENT "Compressing the manual page"
    VERBATIM)
  add_custom_target(quorrel_manual_gz ALL DEPENDS ${QUORREL_MAN_GZ})
  install(FILES ${QUORREL_MAN_GZ} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
          COMPONENT manual_gz EXCLUDE_FROM_ALL)
  set(QUORREL_PACKAGE_MANUAL manual_gz)
else()
  set(QUORREL_PACKAGE_MANUAL manual)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorrel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Quorrel developers")
set(CPACK_PACKAGE_CONTACT "The Quorrel developers <quorrel@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "count code, comment and empty lines in C-family source files")
# One package holding the program and the gzipped manual page, not one
# package per install component.
set(CPACK_COMPONENTS_ALL quorrel ${QUORREL_PACKAGE_MANUAL})
set(CPACK_DEB_COMPONENT_INSTALL OFF)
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
# CPack puts the summary above this text as the description's first line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Quorrel reads every C, C++, C#, Java, JavaScript and PHP source file in a
file or a directory tree and sorts each line into code, comment, empty
comment or empty line, marking preprocessor directives. It prints a
statistics block per file, or a progress dot, and a summary of the whole
run.")

include(CPack)
