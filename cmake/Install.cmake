# Installing the program (`cmake --install`) and its Debian package (CPack).
# Included after the subdirectories, so the targets exist.
#
#   bin/durovia, bin/durovia-cli           the window and the command-line tool
#   share/durovia/                         the files the program ships
#   share/applications/durovia.desktop     the menu entry
#   share/icons/hicolor/scalable/apps/     its icon
#   share/mime/packages/durovia.xml        the type of *.rrc, opened by the window
include(GNUInstallDirs)

set(DUROVIA_INSTALL_DATADIR ${CMAKE_INSTALL_DATADIR}/durovia)

# An installed program finds its shipped files through ProgramDataDir(): this
# path from its own folder. The build tree has no such folder beside bin/,
# so there the files beside the executables are used.
file(RELATIVE_PATH DUROVIA_DATA_FROM_BIN ${CMAKE_INSTALL_FULL_BINDIR}
  ${CMAKE_INSTALL_FULL_DATADIR}/durovia)
set_property(SOURCE ${PROJECT_SOURCE_DIR}/Modules/Durovia/Core/ProgramFiles.cpp
  TARGET_DIRECTORY durovia_core
  APPEND PROPERTY COMPILE_DEFINITIONS "DUROVIA_DATA_FROM_BIN=\"${DUROVIA_DATA_FROM_BIN}\"")

install(TARGETS durovia-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${DUROVIA_CODIFIER_DBF} ${DUROVIA_TEMPLATE_DOTX}
  DESTINATION ${DUROVIA_INSTALL_DATADIR})

if(TARGET durovia)
  install(TARGETS durovia RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  # The help and the manual, made from their sources by the window's build.
  install(DIRECTORY ${CMAKE_BINARY_DIR}/bin/help DESTINATION ${DUROVIA_INSTALL_DATADIR})
  install(FILES ${CMAKE_BINARY_DIR}/bin/OrvexDurovia_doc.pdf
    DESTINATION ${DUROVIA_INSTALL_DATADIR})
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/durovia.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/durovia.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/durovia-mime.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME durovia.xml)
endif()

# The Debian package: durovia_<version>_<arch>.deb, depending on the Debian
# libraries the programs link (found by dpkg-shlibdeps from dpkg-dev).
set(DUROVIA_PACKAGE_MAINTAINER "Stradion <durovia@stradion.example>" CACHE STRING
  "The Maintainer field of the Debian package")
set(DUROVIA_HOMEPAGE "https://stradion.example/durovia" CACHE STRING
  "The program's home page, the Homepage field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME durovia)
set(CPACK_PACKAGE_VENDOR Stradion)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_HOMEPAGE_URL ${DUROVIA_HOMEPAGE})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "rigid (cement-concrete) road pavement design calculator")
set(CPACK_PACKAGE_DESCRIPTION
"Durovia designs rigid road pavements by the Russian methodical recommendations
MR 21.03-99 with the traffic and load provisions of ODN 218.046-01: the checks
of the method with text reports, the selection of the cheapest construction
that passes, the material catalogue in dBASE files, the results sheet as a
Word document and the cross-section drawing as DXF. The program is in
Russian; it comes as a window (durovia) and a command-line tool (durovia-cli).")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${DUROVIA_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(TARGET durovia)
  # Qt loads the platform the window draws on as a plugin, which no library
  # links; its Russian buttons and dialogs come from the translations.
  set(CPACK_DEBIAN_PACKAGE_DEPENDS qt6-qpa-plugins)
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-translations-l10n)
endif()
# `cpack --config CPackSourceConfig.cmake` packs the sources, not the builds.
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/build[^/]*/" "/fuzz-corpus/")
include(CPack)

# The package tests: the package made, unpacked and run, and the menu entry
# and file type checked. They take the whole build, so they run in CTest
# after it; an instrumented build (scripts/sanitize) turns them off.
option(DUROVIA_PACKAGE_TESTS "Test the Debian package and the desktop files" ON)
if(DUROVIA_TESTS AND DUROVIA_PACKAGE_TESTS AND TARGET durovia)
  add_test(NAME PackageDebTest
    COMMAND bash ${PROJECT_SOURCE_DIR}/packaging/tests/deb_test.sh
            ${CMAKE_BINARY_DIR} ${PROJECT_VERSION}
            ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR} ${CMAKE_CPACK_COMMAND})
  set_tests_properties(PackageDebTest PROPERTIES TIMEOUT 300 ENVIRONMENT LC_ALL=C.UTF-8)
  add_test(NAME PackageDesktopTest
    COMMAND bash ${PROJECT_SOURCE_DIR}/packaging/tests/desktop_test.sh
            ${PROJECT_SOURCE_DIR}/packaging ${CMAKE_BINARY_DIR}/package-test/desktop)
  set_tests_properties(PackageDesktopTest PROPERTIES TIMEOUT 60 ENVIRONMENT LC_ALL=C.UTF-8)
endif()
