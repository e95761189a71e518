# The Debian package, made by CPack from the install rules: cpack -G DEB (see scripts/package).
set(_generated "${PROJECT_BINARY_DIR}/install")

# Debian wants a copyright file and a changelog in the package's documentation folder.
configure_file("${PROJECT_SOURCE_DIR}/packaging/debian/copyright"
  "${_generated}/doc/copyright" COPYONLY)
configure_file("${PROJECT_SOURCE_DIR}/packaging/debian/changelog.in"
  "${_generated}/doc/changelog" @ONLY)
korvex_gzip_file("${_generated}/doc/changelog" "${_generated}/doc/changelog.gz")
add_custom_target(korvex_package_changelog ALL DEPENDS "${_generated}/doc/changelog.gz")
install(FILES "${_generated}/doc/copyright" "${_generated}/doc/changelog.gz"
  DESTINATION "${CMAKE_INSTALL_DATAROOTDIR}/doc/${KORVEX_PACKAGE_NAME}")

foreach(_script postinst postrm)
  configure_file("${PROJECT_SOURCE_DIR}/packaging/debian/${_script}.in"
    "${_generated}/debian/${_script}" @ONLY
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                     WORLD_READ WORLD_EXECUTE)
endforeach()

set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "${KORVEX_PACKAGE_NAME}")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "Velmora")
set(CPACK_PACKAGE_CONTACT "Velmora Packaging <packaging@velmora.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "configuration editor for the Korvex syslog collector")
set(CPACK_PACKAGE_DESCRIPTION
  "A desktop editor, in Qt, for the JSON configuration file of the Korvex syslog\n"
  "collector: the server settings, the listeners and the sinks. Members of the\n"
  "system group ${KORVEX_CONFIG_GROUP} may save the configuration without running\n"
  "the editor as root.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "admin")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The maintainer scripts call these; both are essential or required on Debian, but say so.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "passwd, adduser")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-crosextra-carlito")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
  "${_generated}/debian/postinst" "${_generated}/debian/postrm")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The files' own modes, whatever the umask of the build.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
