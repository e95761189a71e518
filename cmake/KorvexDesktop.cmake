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

# Windows: the icon as an .ico file (the sizes Explorer and the Start menu show, the largest
# kept as PNG), rendered in the calling folder's build folder, for a program's resources and the
# installer's shortcut. Sets AOutputVariable to its path, or to "" where the tools are missing.
function(korvex_add_windows_icon output_variable)
  find_program(KORVEX_RSVG_CONVERT rsvg-convert)
  find_program(KORVEX_ICOTOOL icotool)
  if(NOT KORVEX_RSVG_CONVERT OR NOT KORVEX_ICOTOOL)
    message(WARNING "rsvg-convert or icotool not found: the programs are built without their icon")
    set(${output_variable} "" PARENT_SCOPE)
    return()
  endif()
  set(_folder "${CMAKE_CURRENT_BINARY_DIR}/windows-icon")
  set(_ico "${_folder}/${KORVEX_APP_ID}.ico")
  set(_commands COMMAND "${CMAKE_COMMAND}" -E make_directory "${_folder}")
  set(_parts "")
  foreach(_size 16 20 24 32 40 48 64 256)
    list(APPEND _commands
      COMMAND "${KORVEX_RSVG_CONVERT}" --width ${_size} --height ${_size} --keep-aspect-ratio
              --output "${_folder}/${_size}.png" "${KORVEX_ICON_SVG}")
    if(_size EQUAL 256)
      list(APPEND _parts "--raw=${_folder}/${_size}.png")
    else()
      list(APPEND _parts "${_folder}/${_size}.png")
    endif()
  endforeach()
  add_custom_command(OUTPUT "${_ico}" ${_commands}
    COMMAND "${KORVEX_ICOTOOL}" --create --output "${_ico}" ${_parts}
    DEPENDS "${KORVEX_ICON_SVG}"
    COMMENT "Rendering the Windows icon"
    VERBATIM)
  set(${output_variable} "${_ico}" PARENT_SCOPE)
endfunction()
