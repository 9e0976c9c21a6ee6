# What `cmake --install` puts where, and the Debian package CPack builds from
# it (`cpack -G DEB` in a Release build directory).
include(GNUInstallDirs)

install(TARGETS 410-link kxu-sim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/packaging/410-link.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/410-link.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/serial-access.txt ${PROJECT_SOURCE_DIR}/README.md
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/410-link)

set(CPACK_PACKAGE_NAME "410-link")
set(CPACK_PACKAGE_VENDOR "410-link developers")
set(CPACK_PACKAGE_CONTACT "410-link developers <support@invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Commissioning, calibration and data logging for the RX-410 concentration measurement system")
set(CPACK_PACKAGE_DESCRIPTION
    "410-link talks over a serial line to the KXU electronics box of the RX-410 liquid concentration measurement system: it polls, plots and logs live readings, reads and writes sensor memories and calibrations and diagnoses the sensors. kxu-sim, a simulated box on a pseudo-terminal, comes with it.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_INSTALL_DIRECTORY "410-link")
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR "DEB")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "science")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://invalid/410-link")
# The libraries the programs link (libc6, libstdc++6, libgcc-s1, libqt6core6,
# libqt6gui6, libqt6widgets6, libqt6serialport6) with their versions, found by
# dpkg-shlibdeps; Qt's platform plugins are loaded at run time, not linked, so
# they are named here: without them no window opens.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")

include(CPack)
