# Installs the manual pages, the AppStream metainfo and the Debian documentation files,
# and sets up `cpack -G DEB` for a package with the prefix /usr.
find_program(ORVA_GZIP gzip REQUIRED)
set(ORVA_PACKAGE_BUILD ${CMAKE_BINARY_DIR}/packaging)
file(MAKE_DIRECTORY ${ORVA_PACKAGE_BUILD})

# Debian wants manual pages and changelogs compressed with -9n (no time stamp, so the
# package is reproducible).
function(orva_gzip source target)
  add_custom_command(OUTPUT ${ORVA_PACKAGE_BUILD}/${target}
                     COMMAND ${ORVA_GZIP} -9nc ${source} > ${ORVA_PACKAGE_BUILD}/${target}
                     DEPENDS ${source} VERBATIM)
  list(APPEND ORVA_PACKAGE_OUTPUTS ${ORVA_PACKAGE_BUILD}/${target})
  set(ORVA_PACKAGE_OUTPUTS ${ORVA_PACKAGE_OUTPUTS} PARENT_SCOPE)
endfunction()

set(ORVA_PACKAGE_OUTPUTS)
orva_gzip(${CMAKE_SOURCE_DIR}/packaging/orva.1 orva.1.gz)
orva_gzip(${CMAKE_SOURCE_DIR}/packaging/orva-logger-sim.1 orva-logger-sim.1.gz)
orva_gzip(${CMAKE_SOURCE_DIR}/packaging/changelog changelog.gz)
add_custom_target(orva_package_files ALL DEPENDS ${ORVA_PACKAGE_OUTPUTS})

install(FILES ${ORVA_PACKAGE_BUILD}/orva.1.gz ${ORVA_PACKAGE_BUILD}/orva-logger-sim.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES packaging/io.github.orva.Orva.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES packaging/copyright ${ORVA_PACKAGE_BUILD}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/orva)
if(TARGET orva-logger-sim)
  install(TARGETS orva-logger-sim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orva)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "companion for a multi-port current data logger")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "ORVA finds a current data logger on USB or a serial port, shows its\n"
       "status and a live table of its ports, and downloads its memory into a\n"
       "file. Download files are shown as a detail graph, a table of totals and\n"
       "charts of usage in Ah, kVAh, kWh or money, to print or to copy.")
set(CPACK_PACKAGE_CONTACT "ORVA developers <orva@users.noreply.github.com>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The SQLite driver of Qt SQL is a plugin loaded at run time, which shlibdeps cannot see.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation, qt6-qpa-plugins, libqt6sql6-sqlite")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
