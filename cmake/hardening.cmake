# Debian's hardening flags for a Release build, as dpkg-buildflags gives them
# to the packages Debian builds: fortified string and memory functions, the
# stack protector, format checks, and relocations made read-only and bound at
# start (-z relro -z now). The compiler makes a position-independent
# executable by default there.

option(QUORREL_HARDENING "Build a Release with Debian's hardening flags (dpkg-buildflags)" ON)
if(WIN32 OR NOT QUORREL_HARDENING OR NOT CMAKE_BUILD_TYPE STREQUAL "Release")
  return()
endif()

find_program(QUORREL_DPKG_BUILDFLAGS dpkg-buildflags)
if(NOT QUORREL_DPKG_BUILDFLAGS)
  message(WARNING "dpkg-buildflags (package dpkg-dev) not found: "
                  "this Release build has no hardening flags")
  return()
endif()

# Every hardening feature, bindnow included, and nothing else: the build type
# keeps its own optimisation and debug flags, and the paths in the program
# stay as the build wrote them.
set(ENV{DEB_BUILD_MAINT_OPTIONS} "hardening=+all reproducible=-all")
set(ENV{DEB_CXXFLAGS_MAINT_STRIP} "-g -O2")
foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
  execute_process(COMMAND ${QUORREL_DPKG_BUILDFLAGS} --get ${kind}
                  OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "dpkg-buildflags --get ${kind} failed")
  endif()
  separate_arguments(flags UNIX_COMMAND "${flags}")
  if(kind STREQUAL "LDFLAGS")
    add_link_options(${flags})
  else()
    add_compile_options(${flags})
  endif()
  list(APPEND QUORREL_HARDENING_FLAGS ${flags})
endforeach()
message(STATUS "Hardening flags: ${QUORREL_HARDENING_FLAGS}")
