# Installation layout and the Debian package:
#   bin/vantrosk, bin/vantrosk-cli
#   lib/vantrosk/plugins/libvantrosk-cli-draw.so  what vantrosk-cli draws with, loaded when it
#                                   draws (not a library of the linker's path: no ldconfig)
#   share/vantrosk/program          the shipped program folder (read-only; users work in a copy)
#   share/applications, share/icons, share/metainfo, share/man/man1, share/doc/vantrosk
include(GNUInstallDirs)

set(packaging "${PROJECT_SOURCE_DIR}/packaging")
set(app_id org.vantrosk.Vantrosk)

install(TARGETS vantrosk-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET vantrosk-cli-draw)
  # vantrosk-cli finds it at ../lib/vantrosk/plugins from its own folder.
  install(TARGETS vantrosk-cli-draw LIBRARY DESTINATION lib/vantrosk/plugins)
endif()
if(TARGET vantrosk)
  install(TARGETS vantrosk RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

set(program_dest ${CMAKE_INSTALL_DATADIR}/vantrosk/program)
install(DIRECTORY "${PROJECT_SOURCE_DIR}/program/"
        DESTINATION ${program_dest}
        PATTERN "CMakeLists.txt" EXCLUDE
        PATTERN "*.cmake" EXCLUDE
        PATTERN "*.md" EXCLUDE)
install(FILES "${PROJECT_SOURCE_DIR}/program/Data/SOURCES.md" DESTINATION ${program_dest}/Data)
if(TARGET vantrosk_userguide)
  install(FILES "${VANTROSK_USERGUIDE_PDF}" DESTINATION ${program_dest}/UserGuides)
endif()

install(FILES "${PROJECT_SOURCE_DIR}/share/survey.html" DESTINATION ${CMAKE_INSTALL_DATADIR}/vantrosk)

# Desktop integration.
install(FILES "${packaging}/${app_id}.desktop" DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
set(VERSION ${PROJECT_VERSION})
configure_file("${packaging}/${app_id}.metainfo.xml" "${CMAKE_BINARY_DIR}/${app_id}.metainfo.xml" @ONLY)
install(FILES "${CMAKE_BINARY_DIR}/${app_id}.metainfo.xml" DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES "${packaging}/icons/vantrosk.svg" DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${app_id}.svg)
foreach(size 16 32 48 64 128 256)
  install(FILES "${packaging}/icons/vantrosk-${size}.png"
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME ${app_id}.png)
endforeach()

# Man pages from their Markdown sources, compressed as Debian installs them.
find_program(PANDOC_EXECUTABLE pandoc)
find_program(GZIP_EXECUTABLE gzip)
set(man_pages vantrosk-cli)
if(TARGET vantrosk)
  list(APPEND man_pages vantrosk)
endif()
if(PANDOC_EXECUTABLE AND GZIP_EXECUTABLE)
  set(man_outputs)
  foreach(page IN LISTS man_pages)
    set(source "${packaging}/man/${page}.1.md")
    set(versioned "${CMAKE_BINARY_DIR}/man/${page}.1.md")
    set(output "${CMAKE_BINARY_DIR}/man/${page}.1.gz")
    configure_file("${source}" "${versioned}" @ONLY)
    add_custom_command(
      OUTPUT "${output}"
      COMMAND "${PANDOC_EXECUTABLE}" --standalone --to=man --output=${CMAKE_BINARY_DIR}/man/${page}.1 ${versioned}
      COMMAND "${GZIP_EXECUTABLE}" -9nf ${CMAKE_BINARY_DIR}/man/${page}.1
      DEPENDS "${versioned}"
      COMMENT "Building the ${page} man page"
      VERBATIM)
    list(APPEND man_outputs "${output}")
    install(FILES "${output}" DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endforeach()
  add_custom_target(vantrosk_man ALL DEPENDS ${man_outputs})
endif()

# Debian documentation: copyright and the compressed changelog.
configure_file("${packaging}/debian/changelog" "${CMAKE_BINARY_DIR}/debian/changelog" @ONLY)
add_custom_command(
  OUTPUT "${CMAKE_BINARY_DIR}/debian/changelog.gz"
  COMMAND "${GZIP_EXECUTABLE}" -9nkf "${CMAKE_BINARY_DIR}/debian/changelog"
  DEPENDS "${CMAKE_BINARY_DIR}/debian/changelog"
  VERBATIM)
add_custom_target(vantrosk_debian_doc ALL DEPENDS "${CMAKE_BINARY_DIR}/debian/changelog.gz")
install(FILES "${packaging}/debian/copyright" "${CMAKE_BINARY_DIR}/debian/changelog.gz"
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/vantrosk)

# The Debian package: `cmake --build build --target package`.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vantrosk)
set(CPACK_PACKAGE_VENDOR "The Vantrosk developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "health and cost impact of outdoor air pollution")
set(CPACK_PACKAGE_DESCRIPTION
    "Vantrosk models the health and cost impact of outdoor air pollution (NO2 or\nPM2.5) for an area. It follows a cohort year by year through a deterministic\nmulti-state disease model, under a baseline and under a scenario in which a\nshare of the people exposed to medium and high pollution moves to low\nexposure, and reports prevalence, cases, deaths, life expectancy, DALYs,\ndiscounted costs, QALYs and cost-effectiveness, from a desktop window\n(vantrosk) or the command line (vantrosk-cli).")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The Vantrosk developers <maintainers@vantrosk.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window needs a platform plugin (X11, Wayland), which no library links to.
if(TARGET vantrosk)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
endif()
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libreoffice-calc | gnumeric, xdg-utils")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://vantrosk.org")
include(CPack)
