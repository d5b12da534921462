# Installing: the program, the manual, the man page, the desktop entry with the program's icon
# in the icon theme's sizes, the X session entry with its session command, the window manager's
# configuration and theme, in their freedesktop places under the prefix; and the Debian package
# (scripts/package runs CPack).
include(GNUInstallDirs)

set(TOLVAR_ICON_SIZES 16 22 24 32 48 64 128 256)
set(TOLVAR_MAINTAINER "Tolvar developers <maintainers@users.noreply.c-seed-a9c51e4a.example>")
set(tolvar_install_dir ${CMAKE_CURRENT_BINARY_DIR}/install-files)

# The icons, drawn from the program's own icon picture by the picture tool.
set(tolvar_icon_source ${CMAKE_CURRENT_SOURCE_DIR}/resources/images/app.txt)
set(tolvar_install_outputs "")
foreach(size IN LISTS TOLVAR_ICON_SIZES)
  set(icon ${tolvar_install_dir}/icons/${size}/tolvar.png)
  add_custom_command(
    OUTPUT ${icon}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${tolvar_install_dir}/icons/${size}
    COMMAND tolvar_pixart --scaled ${icon} ${size} ${tolvar_icon_source}
    DEPENDS tolvar_pixart ${tolvar_icon_source}
    COMMENT "Drawing the ${size} pixel icon"
    VERBATIM)
  list(APPEND tolvar_install_outputs ${icon})
  install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

# The man page and the package's change log, with the version filled in and compressed
# without a time stamp.
string(TIMESTAMP tolvar_build_date "%a, %d %b %Y %H:%M:%S +0000" UTC)
foreach(page tolvar.1 changelog)
  if(page STREQUAL "tolvar.1")
    set(source ${CMAKE_CURRENT_SOURCE_DIR}/docs/tolvar.1)
  else()
    set(source ${CMAKE_CURRENT_SOURCE_DIR}/docs/install/changelog)
  endif()
  set(VERSION ${PROJECT_VERSION})
  set(MAINTAINER ${TOLVAR_MAINTAINER})
  set(DATE ${tolvar_build_date})
  configure_file(${source} ${tolvar_install_dir}/${page} @ONLY)
  add_custom_command(
    OUTPUT ${tolvar_install_dir}/${page}.gz
    COMMAND gzip -9nf -k ${tolvar_install_dir}/${page}
    DEPENDS ${tolvar_install_dir}/${page}
    COMMENT "Compressing ${page}"
    VERBATIM)
  list(APPEND tolvar_install_outputs ${tolvar_install_dir}/${page}.gz)
endforeach()
# The session's window-manager theme, read from the stand-in's own drawing of a frame.
add_executable(tolvar_openbox_theme ${CMAKE_CURRENT_SOURCE_DIR}/tools/openbox_theme/openbox_theme.cpp)
target_link_libraries(tolvar_openbox_theme PRIVATE platform)
target_include_directories(tolvar_openbox_theme PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/platform)
tolvar_warnings(tolvar_openbox_theme)
# One theme per scale of Tolvar's desktop: "Tolvar", "Tolvar-2", "Tolvar-3", "Tolvar-4".
set(tolvar_theme_dirs "")
foreach(scale 1 2 3 4)
  set(theme_dir ${tolvar_install_dir}/theme-${scale})
  add_custom_command(
    OUTPUT ${theme_dir}/themerc
    COMMAND ${CMAKE_COMMAND} -E make_directory ${theme_dir}
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 $<TARGET_FILE:tolvar_openbox_theme> ${theme_dir} ${scale}
    DEPENDS tolvar_openbox_theme
    COMMENT "Drawing the session's window-manager theme at scale ${scale}"
    VERBATIM)
  list(APPEND tolvar_install_outputs ${theme_dir}/themerc)
endforeach()
add_custom_target(tolvar_install_files ALL DEPENDS ${tolvar_install_outputs})

install(TARGETS tolvar RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(PROGRAMS ${CMAKE_CURRENT_SOURCE_DIR}/docs/install/tolvar-session DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${tolvar_install_dir}/theme-1/ DESTINATION ${CMAKE_INSTALL_DATADIR}/themes/Tolvar/openbox-3)
foreach(scale 2 3 4)
  install(DIRECTORY ${tolvar_install_dir}/theme-${scale}/
          DESTINATION ${CMAKE_INSTALL_DATADIR}/themes/Tolvar-${scale}/openbox-3)
endforeach()
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/docs/install/openbox-rc.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/tolvar/openbox RENAME rc.xml)
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/docs/index.html
              ${CMAKE_CURRENT_SOURCE_DIR}/docs/install/copyright
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tolvar)
install(FILES ${tolvar_install_dir}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tolvar
        RENAME changelog.gz)
install(FILES ${tolvar_install_dir}/tolvar.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/docs/install/tolvar.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/docs/install/tolvar-session.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/xsessions RENAME tolvar.desktop)

# The Debian package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tolvar)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${TOLVAR_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Windows 3.1 desktop shell on a desktop of its own")
set(CPACK_PACKAGE_DESCRIPTION
    "Tolvar is a desktop shell first made for Windows 3.1: a drive window,\n"
    "folder windows that show files as icons, file management by dragging and\n"
    "by menus, desktop shortcut buttons and a trash can. It runs on a Windows\n"
    "3.1 desktop of its own, in a host window or headless, with DOS drive\n"
    "letters standing for host directories, and can be chosen as the whole\n"
    "desktop session at the login screen.")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-wine, xdg-utils, openbox")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
