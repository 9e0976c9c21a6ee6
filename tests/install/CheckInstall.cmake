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
  bin/kxu-sim
  share/applications/410-link.desktop
  share/doc/410-link/README.md
  share/doc/410-link/serial-access.txt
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

# The installed programs run.
execute_process(COMMAND "${PREFIX}/bin/410-link" --version
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT out MATCHES "^410-link ${VERSION}")
  message(FATAL_ERROR "installed 410-link --version: ${rc} '${out}${err}'")
endif()
execute_process(COMMAND "${PREFIX}/bin/kxu-sim" --help
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT "${out}${err}" MATCHES "link-unplug")
  message(FATAL_ERROR "installed kxu-sim --help: ${rc} '${out}${err}'")
endif()
