# What `cmake --install` puts on a Linux desktop besides the executable and license.txt
# (those two are installed with the target): the menu entry and the icon in the sizes
# desktops look for; and the Debian package that `cpack -G DEB` makes of it all.
if(NOT CMAKE_SYSTEM_NAME STREQUAL "Linux" OR NOT TARGET volumetta)
  return()
endif()

include(GNUInstallDirs)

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

# The Debian package. Its dependencies are the packages of the shared libraries the
# executable links (dpkg-shlibdeps finds them); Qt's X11 platform plugin comes with
# libqt6gui6 and the SVG icon engine with libqt6svg6, both among them.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME volumetta)
set(CPACK_PACKAGE_VENDOR OMBRANE)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop gadget that shows how full the drives are")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "Volumetta is a small floating window with one bar gauge per mounted volume, brought up "
       "to date every second, and a tray icon with a command menu.")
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
