# The program's identity on the desktop, shared by the build (the window's icon and the name the
# desktop knows the program by), the install rules and the package.
set(KORVEX_APP_ID "com.velmora.KorvexSyslogConfig")
# The system group whose members may save the collector's configuration.
set(KORVEX_CONFIG_GROUP "korvex-config" CACHE STRING
    "System group whose members may change the collector's configuration")
# The sizes of the PNG icons rendered from the SVG, for the hicolor theme and the window.
set(KORVEX_ICON_SIZES 16 22 24 32 48 64 128 256)
set(KORVEX_ICON_SVG "${PROJECT_SOURCE_DIR}/data/icons/${KORVEX_APP_ID}.svg")
set(KORVEX_ICON_DIR "${PROJECT_BINARY_DIR}/icons")

# Renders the icon to PNGs at build time (rsvg-convert) and puts them in ATarget's resources as
# :/icons/application/<size>/<id>.png. Call it from the folder that defines ATarget, so that the
# rules that make the pictures belong to that target. On Windows, where rsvg-convert is seldom
# installed, a build without it goes on and the window shows the system's default icon.
function(korvex_add_application_icon target)
  target_compile_definitions(${target} PUBLIC KORVEX_APP_ID="${KORVEX_APP_ID}")
  if(WIN32)
    find_program(KORVEX_RSVG_CONVERT rsvg-convert)
    if(NOT KORVEX_RSVG_CONVERT)
      message(WARNING "rsvg-convert not found: the window is built without its own icon")
      return()
    endif()
  else()
    find_program(KORVEX_RSVG_CONVERT rsvg-convert REQUIRED)
  endif()
  set(_pngs "")
  foreach(_size ${KORVEX_ICON_SIZES})
    set(_png "${KORVEX_ICON_DIR}/application/${_size}/${KORVEX_APP_ID}.png")
    add_custom_command(OUTPUT "${_png}"
      COMMAND "${CMAKE_COMMAND}" -E make_directory "${KORVEX_ICON_DIR}/application/${_size}"
      COMMAND "${KORVEX_RSVG_CONVERT}" --width ${_size} --height ${_size} --keep-aspect-ratio
              --output "${_png}" "${KORVEX_ICON_SVG}"
      DEPENDS "${KORVEX_ICON_SVG}"
      COMMENT "Rendering the ${_size} px icon"
      VERBATIM)
    list(APPEND _pngs "${_png}")
  endforeach()
  qt_add_resources(${target} korvex_application_icon
    PREFIX "/icons" BASE "${KORVEX_ICON_DIR}" FILES ${_pngs})
endfunction()
