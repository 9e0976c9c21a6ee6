# What `cmake --install` puts where, and the Debian package CPack builds from
# it (`cpack -G DEB` in a Release build directory).
include(GNUInstallDirs)

install(TARGETS 410-link 410-log kxu-sim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# 410-log as a service: a unit per device, the user it runs as.
set(KXU_LOG_PROGRAM "${CMAKE_INSTALL_FULL_BINDIR}/410-log")
configure_file(${PROJECT_SOURCE_DIR}/packaging/410-log@.service.in ${PROJECT_BINARY_DIR}/410-log@.service @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/410-log@.service DESTINATION lib/systemd/system)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/410-log.sysusers DESTINATION lib/sysusers.d RENAME 410-log.conf)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/410-link.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/410-link.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
# The same icon drawn at two sizes, for desktops that do not read SVG.
foreach(size 32 256)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/410-link-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME 410-link.png)
endforeach()
# The README of the installed program (the one at the top of the source tree
# is about building it), the serial-access note and the copyright statement.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/README.md ${PROJECT_SOURCE_DIR}/packaging/serial-access.txt
              ${PROJECT_SOURCE_DIR}/packaging/copyright
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/410-link)

set(CPACK_PACKAGE_NAME "410-link")
set(CPACK_PACKAGE_VENDOR "410-link developers")
set(CPACK_PACKAGE_CONTACT "410-link developers <410-link@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Commissioning, calibration and data logging for the RX-410 concentration measurement system")
set(CPACK_PACKAGE_DESCRIPTION
    "410-link talks over a serial line to the KXU electronics box of the RX-410 liquid concentration measurement system: it polls, plots and logs live readings, reads and writes sensor memories and calibrations and diagnoses the sensors. 410-log logs without a window, as a service, and can publish the readings over MQTT. kxu-sim, a simulated box on a pseudo-terminal, comes with it.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_INSTALL_DIRECTORY "410-link")
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR "DEB")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "science")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
# The project has no public web page: the package gets a Homepage field only
# when one is given (-DKXU_PACKAGE_HOMEPAGE=https://...).
set(KXU_PACKAGE_HOMEPAGE "" CACHE STRING "Homepage field of the Debian package (none when empty)")
if(KXU_PACKAGE_HOMEPAGE)
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${KXU_PACKAGE_HOMEPAGE}")
endif()
# The libraries the programs link (libc6, libstdc++6, libgcc-s1, libqt6core6,
# libqt6gui6, libqt6widgets6, libqt6serialport6) with their versions, found by
# dpkg-shlibdeps; Qt's platform plugins are loaded at run time, not linked, so
# they are named here: without them no window opens.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
# Makes the service's user when the package is installed.
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA "${PROJECT_SOURCE_DIR}/packaging/debian/postinst")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)

include(CPack)
