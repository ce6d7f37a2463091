# The Debian package: control fields, the documents Debian asks every
# package for (copyright, changelog, manual page), stripped binaries built
# with Debian's hardening flags. `lintian --pedantic` on the result is clean
# (scripts/check-package.sh runs it). Included from the top CMakeLists.txt
# before any target, so that the hardening flags reach every one, and
# before include(CPack). Linux only.

if(NOT CMAKE_SYSTEM_NAME STREQUAL "Linux")
  return()
endif()
include(GNUInstallDirs)

set(EVANTOR_MAINTAINER "EVantor developers <evantor@example.org>" CACHE STRING
    "The package's maintainer, as \"Name <address>\"")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME evantor)
set(CPACK_PACKAGE_CONTACT "${EVANTOR_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${EVANTOR_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "editor for Delphi object repository files")
# The extended description, below the summary: paragraphs of at most 80
# columns.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "EVantor edits the repository file of the Delphi development environment
(*.dro), in which every reusable form or unit has a section of its own and
the pages that group them are listed. Open the file, pick source units in the
file browser, choose a page and press Add: EVantor writes one entry per unit
in front of the page's section, tells on which lines the entries still need a
name and an ancestor, and saves the file back.

Every byte that was not asked to change stays as it was, and a save replaces
the file only once the whole new text is safely on disk.")
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${PROJECT_HOMEPAGE_URL}")
# Dependencies from what the program links, plus the SVG support that
# shows its images and icons.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6svg6")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Stripped as Debian strips (cmake/DebianStrip.cmake).
set(CPACK_EVANTOR_STRIP "${CMAKE_STRIP}")
set(CPACK_STRIP_FILES ON)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/DebianStrip.cmake)
# dpkg's own defaults, which lintian expects of files and folders.
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# The hardening Debian builds its packages with, for the code this project
# compiles for Linux. Fortified functions need optimisation; the sanitizer
# and fuzzing builds bring checks of their own.
if(NOT EVANTOR_SANITIZE AND NOT EVANTOR_BUILD_FUZZ
   AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  add_compile_options(-fstack-protector-strong
                      "$<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
  add_link_options(-Wl,-z,relro,-z,now)
endif()

# The documents, compressed as Debian keeps them: gzip -9 without a name or
# time stamp, so that the same sources give the same package.
find_program(EVANTOR_GZIP gzip)
set(debian_doc ${CMAKE_BINARY_DIR}/debian-doc)
configure_file(${PROJECT_SOURCE_DIR}/data/debian/changelog.in ${debian_doc}/changelog @ONLY)
# The copyright's format is named as the system's own packages name it: dpkg,
# on every Debian system, carries a copyright in that format. Elsewhere the
# copyright goes without the line and is plain text.
file(STRINGS /usr/share/doc/dpkg/copyright copyright_format REGEX "^Format: " LIMIT_COUNT 1)
string(REGEX REPLACE "^Format: *" "" EVANTOR_COPYRIGHT_FORMAT "${copyright_format}")
file(READ ${PROJECT_SOURCE_DIR}/data/debian/copyright.in copyright_text)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/data/debian/copyright.in)
if(NOT EVANTOR_COPYRIGHT_FORMAT)
  message(STATUS "No /usr/share/doc/dpkg/copyright: the package's copyright names no format")
  string(REGEX REPLACE "^Format: [^\n]*\n" "" copyright_text "${copyright_text}")
endif()
file(CONFIGURE OUTPUT ${debian_doc}/copyright CONTENT "${copyright_text}" @ONLY)
add_custom_command(
  OUTPUT ${debian_doc}/changelog.gz ${debian_doc}/evantor.1.gz
  COMMAND ${EVANTOR_GZIP} -9n -c ${debian_doc}/changelog > ${debian_doc}/changelog.gz
  COMMAND ${EVANTOR_GZIP} -9n -c ${PROJECT_SOURCE_DIR}/data/evantor.1 > ${debian_doc}/evantor.1.gz
  DEPENDS ${debian_doc}/changelog ${PROJECT_SOURCE_DIR}/data/evantor.1
  COMMENT "Compressing the changelog and the manual page")
add_custom_target(evantor_debian_doc ALL DEPENDS ${debian_doc}/changelog.gz ${debian_doc}/evantor.1.gz)

install(FILES ${debian_doc}/evantor.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# What lintian is told to let pass, each with its reason beside it.
install(FILES ${PROJECT_SOURCE_DIR}/data/debian/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME evantor)
install(FILES ${debian_doc}/copyright ${debian_doc}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/evantor)
