# The DLLs and plugins a Windows program of this project loads, laid out as Qt's deployment
# layout has them: the Qt and compiler runtime DLLs beside the programs, the platform plugins in
# platforms/ and the style plugins in styles/ below them. The build tree's bin/ folder gets the
# same layout as an installed folder, so the tests run the programs as they are shipped.

# The compiler's runtime DLLs, from the compiler's own search path.
set(KORVEX_WINDOWS_RUNTIME_DLLS "")
foreach(_dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
  execute_process(COMMAND "${CMAKE_CXX_COMPILER}" -print-file-name=${_dll}
                  OUTPUT_VARIABLE _path OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT IS_ABSOLUTE "${_path}" OR NOT EXISTS "${_path}")
    message(FATAL_ERROR "The compiler's runtime ${_dll} was not found (${CMAKE_CXX_COMPILER})")
  endif()
  list(APPEND KORVEX_WINDOWS_RUNTIME_DLLS "${_path}")
endforeach()

# Qt's libraries, and the plugins by the folder they are loaded from. The offscreen platform
# and Qt Test serve the tests only and are not installed.
set(KORVEX_WINDOWS_QT_LIBRARIES "")
set(KORVEX_WINDOWS_QT_PLUGINS "")
set(KORVEX_WINDOWS_TEST_LIBRARIES "")
set(KORVEX_WINDOWS_TEST_PLUGINS "")
if(KORVEX_BUILD_GUI)
  set(KORVEX_WINDOWS_QT_LIBRARIES Qt6::Core Qt6::Gui Qt6::Widgets)
  set(KORVEX_WINDOWS_QT_PLUGINS
    platforms Qt6::QWindowsIntegrationPlugin
    styles Qt6::QWindowsVistaStylePlugin)
  if(KORVEX_BUILD_TESTS)
    set(KORVEX_WINDOWS_TEST_LIBRARIES Qt6::Test)
    set(KORVEX_WINDOWS_TEST_PLUGINS platforms Qt6::QOffscreenIntegrationPlugin)
  endif()
endif()

# Copies the runtime into AFolder at build time (target korvex_windows_runtime, part of all).
function(korvex_stage_windows_runtime folder)
  set(_commands "")
  set(_copies "")
  foreach(_file ${KORVEX_WINDOWS_RUNTIME_DLLS})
    list(APPEND _copies "${_file}" ".")
  endforeach()
  foreach(_library ${KORVEX_WINDOWS_QT_LIBRARIES} ${KORVEX_WINDOWS_TEST_LIBRARIES})
    list(APPEND _copies "$<TARGET_FILE:${_library}>" ".")
  endforeach()
  set(_plugins ${KORVEX_WINDOWS_QT_PLUGINS} ${KORVEX_WINDOWS_TEST_PLUGINS})
  while(_plugins)
    list(POP_FRONT _plugins _subfolder _plugin)
    list(APPEND _copies "$<TARGET_FILE:${_plugin}>" "${_subfolder}")
  endwhile()
  while(_copies)
    list(POP_FRONT _copies _file _subfolder)
    list(APPEND _commands
      COMMAND "${CMAKE_COMMAND}" -E make_directory "${folder}/${_subfolder}"
      COMMAND "${CMAKE_COMMAND}" -E copy_if_different "${_file}" "${folder}/${_subfolder}")
  endwhile()
  add_custom_target(korvex_windows_runtime ALL ${_commands}
    COMMENT "Putting the Qt and compiler runtime beside the programs" VERBATIM)
endfunction()

# Installs the runtime of the shipped programs into ABinDir.
function(korvex_install_windows_runtime bindir)
  install(FILES ${KORVEX_WINDOWS_RUNTIME_DLLS} DESTINATION "${bindir}")
  foreach(_library ${KORVEX_WINDOWS_QT_LIBRARIES})
    install(FILES "$<TARGET_FILE:${_library}>" DESTINATION "${bindir}")
  endforeach()
  set(_plugins ${KORVEX_WINDOWS_QT_PLUGINS})
  while(_plugins)
    list(POP_FRONT _plugins _subfolder _plugin)
    install(FILES "$<TARGET_FILE:${_plugin}>" DESTINATION "${bindir}/${_subfolder}")
  endwhile()
endfunction()
