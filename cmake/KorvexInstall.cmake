# Install rules: the programs with their man pages, the desktop entry, the icons, the AppStream
# metainfo, and the sysusers.d and tmpfiles.d snippets that set up the group and the shared
# folder of the configuration file. cmake/KorvexPackage.cmake makes the Debian package of them.
include(GNUInstallDirs)

if(NOT UNIX)
  # Windows: the programs with the DLLs and plugins they load, in one folder that runs as it is
  # wherever it is copied; the installer (cmake/KorvexWindowsInstaller.cmake) is made from it.
  # Man pages, the desktop's files, the group and the Debian package are Linux's.
  install(TARGETS korvex-config-check RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
  if(KORVEX_BUILD_GUI)
    install(TARGETS korvex-syslog-config RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
  endif()
  korvex_install_windows_runtime("${CMAKE_INSTALL_BINDIR}")
  return()
endif()

find_program(KORVEX_GZIP gzip REQUIRED)
set(KORVEX_PACKAGE_NAME "korvex-syslog-config")
set(_generated "${PROJECT_BINARY_DIR}/install")

# A man page, compressed as Debian keeps them: -n leaves the name and time out, so that the
# same page gives the same bytes.
function(korvex_gzip_file source output)
  add_custom_command(OUTPUT "${output}"
    COMMAND "${KORVEX_GZIP}" -9nc "${source}" > "${output}"
    DEPENDS "${source}" VERBATIM)
endfunction()

# Installs a program to bin/ and its section-1 man page (a troff file in which @PROJECT_VERSION@
# and @KORVEX_CONFIG_GROUP@ are filled in).
function(korvex_install_program target manpage)
  install(TARGETS ${target} RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
  get_filename_component(_name "${manpage}" NAME)
  configure_file("${manpage}" "${_generated}/man/${_name}" @ONLY)
  korvex_gzip_file("${_generated}/man/${_name}" "${_generated}/man/${_name}.gz")
  add_custom_target(${target}_manpage ALL DEPENDS "${_generated}/man/${_name}.gz")
  install(FILES "${_generated}/man/${_name}.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
endfunction()

# The command-line check is built with or without the window, and installed with it.
korvex_install_program(korvex-config-check
  "${PROJECT_SOURCE_DIR}/app/check/korvex-config-check.1")

# The rest belongs to the window program and its package.
if(NOT KORVEX_BUILD_GUI)
  return()
endif()

korvex_install_program(korvex-syslog-config
  "${PROJECT_SOURCE_DIR}/data/man/korvex-syslog-config.1")

install(FILES "${PROJECT_SOURCE_DIR}/data/${KORVEX_APP_ID}.desktop"
  DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
configure_file("${PROJECT_SOURCE_DIR}/data/${KORVEX_APP_ID}.metainfo.xml"
  "${_generated}/${KORVEX_APP_ID}.metainfo.xml" @ONLY)
install(FILES "${_generated}/${KORVEX_APP_ID}.metainfo.xml"
  DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")

install(FILES "${KORVEX_ICON_SVG}" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps")
foreach(_size ${KORVEX_ICON_SIZES})
  install(FILES "${KORVEX_ICON_DIR}/application/${_size}/${KORVEX_APP_ID}.png"
    DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${_size}x${_size}/apps")
endforeach()

# systemd reads these from /usr/lib whatever the prefix, so they go below lib/, not libdir.
configure_file("${PROJECT_SOURCE_DIR}/data/system/sysusers.conf.in"
  "${_generated}/sysusers.d/${KORVEX_PACKAGE_NAME}.conf" @ONLY)
configure_file("${PROJECT_SOURCE_DIR}/data/system/tmpfiles.conf.in"
  "${_generated}/tmpfiles.d/${KORVEX_PACKAGE_NAME}.conf" @ONLY)
install(FILES "${_generated}/sysusers.d/${KORVEX_PACKAGE_NAME}.conf" DESTINATION "lib/sysusers.d")
install(FILES "${_generated}/tmpfiles.d/${KORVEX_PACKAGE_NAME}.conf" DESTINATION "lib/tmpfiles.d")

include(KorvexPackage)
