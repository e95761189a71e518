# Compiler warnings for the project's own code: strict. Whether they stop the build is set by
# CMAKE_COMPILE_WARNING_AS_ERROR (on in the presets, so CI keeps them fatal; a packager building
# with another compiler may switch it off).
add_library(korvex_warnings INTERFACE)
target_compile_options(korvex_warnings INTERFACE
  $<$<CXX_COMPILER_ID:GNU,Clang>:-Wall -Wextra -Wpedantic>)

# The headers of one layer folder for the targets that link it, included as "<folder>/Name.h".
# The include folder is a folder of the build tree that holds one link, <folder>, to the source
# folder: a target sees the headers of the layers it links and no others, so an include that
# points up the layers fails to compile. A host that cannot make links (Windows without the
# privilege) falls back to the whole source tree; the rule is then kept by the other builds.
function(korvex_layer_headers target folder)
  set(_root "${PROJECT_BINARY_DIR}/layers/${folder}")
  get_filename_component(_parent "${_root}/${folder}" DIRECTORY)
  file(MAKE_DIRECTORY "${_parent}")
  set(_link_target "")
  if(IS_SYMLINK "${_root}/${folder}")
    file(READ_SYMLINK "${_root}/${folder}" _link_target)
  endif()
  if(NOT _link_target STREQUAL "${PROJECT_SOURCE_DIR}/${folder}")
    file(REMOVE "${_root}/${folder}") # a link into a source tree that was moved
    file(CREATE_LINK "${PROJECT_SOURCE_DIR}/${folder}" "${_root}/${folder}" SYMBOLIC
         RESULT _result)
    if(NOT _result EQUAL 0)
      message(STATUS "Layer headers of ${folder}: no link (${_result}), using the source tree")
      set(_root "${PROJECT_SOURCE_DIR}")
    endif()
  endif()
  target_include_directories(${target} PUBLIC "${_root}")
endfunction()

# One static library for one layer folder of the Qt-free core; the folder's CMakeLists.txt lists
# its sources.
function(korvex_add_layer target folder)
  add_library(${target} STATIC)
  korvex_layer_headers(${target} ${folder})
  target_link_libraries(${target} PRIVATE korvex_warnings)
endfunction()

# Every per-OS source of the given targets has its counterpart beside it: FooPosix.cpp needs
# FooWindows.cpp and the reverse, so a missing one stops the configure with its name instead of
# leaving the other system's build without its functions until it links. Files listed after
# ONE_SYSTEM_ONLY (paths from the source root) are helpers of one system's files alone.
function(korvex_check_os_counterparts)
  cmake_parse_arguments(PARSE_ARGV 0 _arg "" "" "ONE_SYSTEM_ONLY")
  foreach(_target ${_arg_UNPARSED_ARGUMENTS})
    get_target_property(_sources ${_target} SOURCES)
    get_target_property(_dir ${_target} SOURCE_DIR)
    foreach(_source ${_sources})
      if(NOT _source MATCHES "^(.*)(Posix|Windows)\\.cpp$")
        continue()
      endif()
      if(CMAKE_MATCH_2 STREQUAL "Posix")
        set(_other "${CMAKE_MATCH_1}Windows.cpp")
      else()
        set(_other "${CMAKE_MATCH_1}Posix.cpp")
      endif()
      file(RELATIVE_PATH _shown "${PROJECT_SOURCE_DIR}" "${_dir}/${_source}")
      if(NOT EXISTS "${_dir}/${_other}" AND NOT _shown IN_LIST _arg_ONE_SYSTEM_ONLY)
        file(RELATIVE_PATH _missing "${PROJECT_SOURCE_DIR}" "${_dir}/${_other}")
        message(FATAL_ERROR "${_shown} has no counterpart ${_missing}: every per-OS source "
                            "needs its Posix and its Windows file")
      endif()
    endforeach()
  endforeach()
endfunction()

# Embeds a file version in an executable, where TUtilities::GetVersionInfo reads it back: on
# Windows as a VERSIONINFO resource, in ELF files as a note (see util/VersionNote.h). Each part is
# 0 to 65535; an empty part counts as 0.
#
# On Windows the same resource file carries the program's manifest (data/windows), with
# EXECUTION_LEVEL as its requested execution level (default asInvoker), and ICON, an .ico file
# made by the build, as the program's icon in Explorer and its shortcuts.
function(korvex_embed_version target major minor release build)
  cmake_parse_arguments(PARSE_ARGV 5 _arg "" "EXECUTION_LEVEL;ICON" "")
  if(NOT WIN32 AND NOT CMAKE_EXECUTABLE_FORMAT STREQUAL "ELF")
    return() # other formats carry their version in a place of their own (a bundle's Info.plist)
  endif()
  foreach(_part major minor release build)
    if("${${_part}}" STREQUAL "")
      set(${_part} 0)
    endif()
    if(NOT "${${_part}}" MATCHES "^[0-9]+$" OR "${${_part}}" GREATER 65535)
      message(FATAL_ERROR "korvex_embed_version: ${_part} version '${${_part}}' is not 0 to 65535")
    endif()
    # Written into C++ source, where a leading zero would make "010" the octal 8 and "08" no
    # number at all; project(VERSION) keeps leading zeros, so they are removed here.
    math(EXPR ${_part} "${${_part}}" OUTPUT_FORMAT DECIMAL)
  endforeach()
  set(KORVEX_VERSION_MAJOR ${major})
  set(KORVEX_VERSION_MINOR ${minor})
  set(KORVEX_VERSION_RELEASE ${release})
  set(KORVEX_VERSION_BUILD ${build})
  set(KORVEX_VERSION_TARGET ${target})
  if(WIN32)
    set(KORVEX_EXECUTION_LEVEL asInvoker)
    if(_arg_EXECUTION_LEVEL)
      set(KORVEX_EXECUTION_LEVEL ${_arg_EXECUTION_LEVEL})
    endif()
    set(_manifest "${CMAKE_CURRENT_BINARY_DIR}/${target}.manifest")
    configure_file("${PROJECT_SOURCE_DIR}/data/windows/program.manifest.in" "${_manifest}" @ONLY)
    set(KORVEX_RESOURCE_LINES "1 24 \"${_manifest}\"")
    if(_arg_ICON)
      string(APPEND KORVEX_RESOURCE_LINES "\n1 ICON \"${_arg_ICON}\"")
    endif()
    set(_source "${CMAKE_CURRENT_BINARY_DIR}/${target}_VersionInfo.rc")
    configure_file("${PROJECT_SOURCE_DIR}/cmake/VersionInfo.rc.in" "${_source}" @ONLY)
    set_source_files_properties("${_source}" PROPERTIES OBJECT_DEPENDS "${_manifest};${_arg_ICON}")
  else()
    set(_source "${CMAKE_CURRENT_BINARY_DIR}/${target}_VersionNote.cpp")
    configure_file("${PROJECT_SOURCE_DIR}/cmake/VersionNote.cpp.in" "${_source}" @ONLY)
  endif()
  target_sources(${target} PRIVATE "${_source}")
endfunction()
