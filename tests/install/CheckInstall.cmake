# Installs the build into PREFIX and checks what lands there: exactly the
# expected files, a desktop entry whose program and icon are the installed
# ones, and programs that start.
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${rc}): ${out}${err}")
endif()

set(expected
  bin/410-link
  bin/410-log
  bin/kxu-sim
  lib/systemd/system/410-log@.service
  lib/sysusers.d/410-log.conf
  share/applications/410-link.desktop
  share/doc/410-link/README.md
  share/doc/410-link/copyright
  share/doc/410-link/serial-access.txt
  share/icons/hicolor/32x32/apps/410-link.png
  share/icons/hicolor/256x256/apps/410-link.png
  share/icons/hicolor/scalable/apps/410-link.svg)
file(GLOB_RECURSE installed RELATIVE "${PREFIX}" LIST_DIRECTORIES false "${PREFIX}/*")
list(SORT installed)
list(SORT expected)
if(NOT installed STREQUAL expected)
  message(FATAL_ERROR "installed files:\n  ${installed}\nexpected:\n  ${expected}")
endif()

# The desktop entry starts the installed program and names the installed icon.
file(STRINGS "${PREFIX}/share/applications/410-link.desktop" entry)
set(found_type FALSE)
foreach(line IN LISTS entry)
  if(line MATCHES "^Exec=([^ ]+)")
    set(exec "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^Icon=(.+)$")
    set(icon "${CMAKE_MATCH_1}")
  elseif(line STREQUAL "Type=Application")
    set(found_type TRUE)
  endif()
endforeach()
if(NOT found_type)
  message(FATAL_ERROR "the desktop entry is not Type=Application")
endif()
if(NOT exec OR NOT EXISTS "${PREFIX}/bin/${exec}")
  message(FATAL_ERROR "the desktop entry starts '${exec}', which is not installed in bin/")
endif()
if(NOT icon OR NOT EXISTS "${PREFIX}/share/icons/hicolor/scalable/apps/${icon}.svg")
  message(FATAL_ERROR "the desktop entry names icon '${icon}', which is not installed")
endif()
file(READ "${PREFIX}/share/icons/hicolor/scalable/apps/${icon}.svg" svg)
if(NOT svg MATCHES "<svg[^>]*viewBox=")
  message(FATAL_ERROR "the icon is no scalable SVG")
endif()

# The dialout note is the one that tells how to get access.
file(READ "${PREFIX}/share/doc/410-link/serial-access.txt" note)
if(NOT note MATCHES "usermod -aG dialout")
  message(FATAL_ERROR "serial-access.txt does not say how to join the dialout group")
endif()

# The installed README is about the installed program: it names no folder of
# the source tree, and tells how to reach expert mode and try it on kxu-sim.
file(READ "${PREFIX}/share/doc/410-link/README.md" readme)
if(readme MATCHES "(^|[^A-Za-z0-9_.-])(scripts|docs|build[A-Za-z-]*)/")
  message(FATAL_ERROR "the installed README points at '${CMAKE_MATCH_2}/', which is not installed")
endif()
foreach(needle "Help > About 410-link" "Level 1" "Level 4" "kxu-sim --link" "--state-dir" "serial-access.txt")
  string(FIND "${readme}" "${needle}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the installed README does not mention '${needle}'")
  endif()
endforeach()

# The copyright file is in Debian's machine-readable form and names the program.
file(READ "${PREFIX}/share/doc/410-link/copyright" copyright)
if(NOT copyright MATCHES "^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
   OR NOT copyright MATCHES "\nUpstream-Name: 410-link\n" OR NOT copyright MATCHES "\nFiles: \\*\n"
   OR NOT copyright MATCHES "\nLicense: [^\n]+\n")
  message(FATAL_ERROR "the copyright file is not a Debian copyright file for 410-link:\n${copyright}")
endif()

# The package names who answers for it; no placeholder address or homepage.
include("${BUILD_DIR}/CPackConfig.cmake")
if(NOT CPACK_PACKAGE_CONTACT MATCHES "^[^<>]+ <[^@<> ]+@[^@<> ]+>$" OR CPACK_PACKAGE_CONTACT MATCHES "invalid")
  message(FATAL_ERROR "package maintainer '${CPACK_PACKAGE_CONTACT}' is no name with an address")
endif()
if(CPACK_DEBIAN_PACKAGE_HOMEPAGE MATCHES "invalid")
  message(FATAL_ERROR "package homepage '${CPACK_DEBIAN_PACKAGE_HOMEPAGE}' is a placeholder")
endif()

# The installed programs run.
execute_process(COMMAND "${PREFIX}/bin/410-link" --version
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT out MATCHES "^410-link ${VERSION}")
  message(FATAL_ERROR "installed 410-link --version: ${rc} '${out}${err}'")
endif()
execute_process(COMMAND "${PREFIX}/bin/410-log" --version
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT out MATCHES "^410-log ${VERSION}")
  message(FATAL_ERROR "installed 410-log --version: ${rc} '${out}${err}'")
endif()

# The service unit starts 410-log on the instance's device, as the user the
# sysusers file makes, in the dialout group; systemd finds nothing wrong in it.
file(READ "${PREFIX}/lib/systemd/system/410-log@.service" unit)
foreach(needle "\nExecStart=/[^ ]*/410-log --com /dev/%I --dir /var/lib/410-log/%i " "\nUser=rx410-log\n"
        "\nSupplementaryGroups=dialout\n" "\nRestart=on-failure\n" "\nStateDirectory=410-log/%i\n")
  if(NOT unit MATCHES "${needle}")
    message(FATAL_ERROR "the 410-log unit lacks '${needle}':\n${unit}")
  endif()
endforeach()
file(READ "${PREFIX}/lib/sysusers.d/410-log.conf" users)
if(NOT users MATCHES "\nu rx410-log " OR NOT users MATCHES "\nm rx410-log dialout\n")
  message(FATAL_ERROR "the sysusers file does not make rx410-log a member of dialout:\n${users}")
endif()
find_program(ANALYZE systemd-analyze)
if(ANALYZE)
  file(COPY "${PREFIX}/lib/systemd/system/410-log@.service" DESTINATION "${PREFIX}/verify")
  file(RENAME "${PREFIX}/verify/410-log@.service" "${PREFIX}/verify/410-log@ttyUSB0.service")
  execute_process(COMMAND "${ANALYZE}" verify --man=no "${PREFIX}/verify/410-log@ttyUSB0.service"
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 AND NOT "${out}${err}" MATCHES "(No such file|not found|Failed to .*(bus|connect))")
    message(FATAL_ERROR "systemd-analyze verify: ${rc} '${out}${err}'")
  endif()
  file(REMOVE_RECURSE "${PREFIX}/verify")
endif()

execute_process(COMMAND "${PREFIX}/bin/kxu-sim" --help
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT "${out}${err}" MATCHES "link-unplug")
  message(FATAL_ERROR "installed kxu-sim --help: ${rc} '${out}${err}'")
endif()
