# What `cmake --install` puts on a desktop besides the executable and its request helper
# (those are installed with their targets): the licence where the about window looks for it;
# on Linux the menu entry, the icon in the sizes desktops look for, the manual page, the
# copyright and changelog a Debian package carries and the AppStream metadata that software
# centres read; and the Debian package that `cpack -G DEB` makes of it all.
if(NOT TARGET volumetta)
  return()
endif()
if(NOT CMAKE_SYSTEM_NAME STREQUAL "Linux")
  # Beside the program, where the about window looks first.
  install(FILES ${PROJECT_SOURCE_DIR}/resources/license.txt DESTINATION bin)
  return()
endif()

include(GNUInstallDirs)

# The about window looks for the installed licence in share/doc/volumetta under the prefix
# (the executable's folder's parent), so this folder does not follow CMAKE_INSTALL_DOCDIR.
set(volumetta_doc_dir share/doc/volumetta)
set(volumetta_docs ${CMAKE_BINARY_DIR}/doc)
install(FILES ${PROJECT_SOURCE_DIR}/resources/license.txt DESTINATION ${volumetta_doc_dir})

install(FILES ${PROJECT_SOURCE_DIR}/resources/volumetta.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

# Desktops pick the nearest fixed size before they scale, and some never read SVG, so the
# icon is rendered at each freedesktop size once, at build time.
find_program(RSVG_CONVERT rsvg-convert)
if(NOT RSVG_CONVERT)
  message(FATAL_ERROR "rsvg-convert (Debian package librsvg2-bin) renders the icons; "
                      "./scripts/setup installs it")
endif()
set(volumetta_icon ${PROJECT_SOURCE_DIR}/resources/icons/volumetta.svg)
set(volumetta_icon_files)
foreach(size 16 32 48 64 128 256)
  set(png ${CMAKE_BINARY_DIR}/icons/${size}x${size}/volumetta.png)
  add_custom_command(
    OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons/${size}x${size}
    COMMAND ${RSVG_CONVERT} --width ${size} --height ${size} --output ${png} ${volumetta_icon}
    DEPENDS ${volumetta_icon}
    COMMENT "Icon at ${size}x${size}"
    VERBATIM)
  list(APPEND volumetta_icon_files ${png})
  install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(volumetta_icons ALL DEPENDS ${volumetta_icon_files})
install(FILES ${volumetta_icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# The changelog's newest entry is this version's: its date dates the manual page and the
# release in the AppStream metadata, so a build of the same sources makes the same files.
set(volumetta_changelog ${PROJECT_SOURCE_DIR}/resources/debian/changelog)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${volumetta_changelog} ${PROJECT_SOURCE_DIR}/resources/license.txt)
file(STRINGS ${volumetta_changelog} volumetta_changelog_top LIMIT_COUNT 1)
if(NOT volumetta_changelog_top MATCHES "^volumetta \\(([^)]+)\\)" OR
   NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "resources/debian/changelog must begin with the entry of version "
                      "${PROJECT_VERSION}, not: ${volumetta_changelog_top}")
endif()
file(STRINGS ${volumetta_changelog} volumetta_changelog_signature REGEX "^ -- " LIMIT_COUNT 1)
string(REGEX REPLACE "^ -- .*>  " "" volumetta_release_stamp "${volumetta_changelog_signature}")
execute_process(COMMAND date -u -d "${volumetta_release_stamp}" +%F
                OUTPUT_VARIABLE volumetta_release_date OUTPUT_STRIP_TRAILING_WHITESPACE
                COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND date -u -d "${volumetta_release_stamp}" +%s
                OUTPUT_VARIABLE volumetta_release_epoch OUTPUT_STRIP_TRAILING_WHITESPACE
                COMMAND_ERROR_IS_FATAL ANY)

# The manual page is written in scdoc's plain-text form and turned into troff here; Debian
# wants man pages and the changelog compressed, without a time stamp (gzip -n).
find_program(SCDOC scdoc)
if(NOT SCDOC)
  message(FATAL_ERROR "scdoc (Debian package scdoc) turns docs/volumetta.1.scd into the "
                      "manual page; ./scripts/setup installs it")
endif()
find_program(GZIP gzip REQUIRED)
set(volumetta_man_source ${PROJECT_SOURCE_DIR}/docs/volumetta.1.scd)
add_custom_command(
  OUTPUT ${volumetta_docs}/volumetta.1.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${volumetta_docs}
  COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${volumetta_release_epoch}
          sh -c "\"$0\" <\"$1\" >\"$2\"" ${SCDOC} ${volumetta_man_source}
          ${volumetta_docs}/volumetta.1
  COMMAND ${GZIP} -9nf ${volumetta_docs}/volumetta.1
  DEPENDS ${volumetta_man_source} ${volumetta_changelog}
  COMMENT "Manual page volumetta(1)"
  VERBATIM)
add_custom_command(
  OUTPUT ${volumetta_docs}/changelog.gz
  COMMAND ${CMAKE_COMMAND} -E copy ${volumetta_changelog} ${volumetta_docs}/changelog
  COMMAND ${GZIP} -9nf ${volumetta_docs}/changelog
  DEPENDS ${volumetta_changelog}
  COMMENT "Changelog"
  VERBATIM)
add_custom_target(volumetta_docs ALL DEPENDS ${volumetta_docs}/volumetta.1.gz
                                             ${volumetta_docs}/changelog.gz)
install(FILES ${volumetta_docs}/volumetta.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${volumetta_docs}/changelog.gz DESTINATION ${volumetta_doc_dir})

# The copyright file in Debian's machine-readable form, with the licence text of
# license.txt (after its heading) as its licence paragraph: one text, two forms. Its notice
# carries the year of this version's release, which Debian asks of a notice.
string(SUBSTRING "${volumetta_release_date}" 0 4 volumetta_release_year)
file(READ ${PROJECT_SOURCE_DIR}/resources/license.txt volumetta_license)
string(FIND "${volumetta_license}" "MIT License\n" volumetta_license_at)
if(volumetta_license_at EQUAL -1)
  message(FATAL_ERROR "resources/license.txt has no line \"MIT License\" before its text")
endif()
math(EXPR volumetta_license_at "${volumetta_license_at} + 12")
string(SUBSTRING "${volumetta_license}" ${volumetta_license_at} -1 volumetta_license)
string(STRIP "${volumetta_license}" volumetta_license)
string(REPLACE "\n\n" "\n.\n" volumetta_license "${volumetta_license}")
string(REPLACE "\n" "\n " volumetta_license_paragraph " ${volumetta_license}")
configure_file(${PROJECT_SOURCE_DIR}/resources/debian/copyright.in ${volumetta_docs}/copyright
               @ONLY)
install(FILES ${volumetta_docs}/copyright DESTINATION ${volumetta_doc_dir})

# What software centres show of the program, named after its AppStream id: the maker's
# domain reversed.
set(volumetta_appstream_id example.ombrane.volumetta)
configure_file(${PROJECT_SOURCE_DIR}/resources/volumetta.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/metainfo/${volumetta_appstream_id}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/metainfo/${volumetta_appstream_id}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The Debian package. Its dependencies are the packages of the shared libraries the
# executable links (dpkg-shlibdeps finds them); Qt's X11 platform plugin comes with
# libqt6gui6 and the SVG icon engine with libqt6svg6, both among them.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME volumetta)
set(CPACK_PACKAGE_VENDOR OMBRANE)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop gadget that shows how full the drives are")
# Debian reads each line of the long description as it stands, and lines past 80 columns
# are out of its rules.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "Volumetta is a small floating window with one bar gauge per mounted\n"
       "volume, brought up to date every second, and a tray icon with a command\n"
       "menu.")
set(CPACK_PACKAGE_CONTACT "OMBRANE <support@ombrane.example>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://${VOLUMETTA_SERVICE_HOST}/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The about window opens pages and license.txt with the desktop's default programs.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS xdg-utils)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
