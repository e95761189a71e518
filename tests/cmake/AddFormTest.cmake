# Adding a form (.ui) and its source to a target of an AUTOUIC project that has been built needs
# no manual step: the next build configures again, runs uic for the new form and compiles the
# source that includes its header. Run with cmake -P; QT6_DIR and CXX_COMPILER may be given.

cmake_minimum_required(VERSION 3.25)

if(DEFINED ENV{TMPDIR} AND NOT "$ENV{TMPDIR}" STREQUAL "")
  set(_temp "$ENV{TMPDIR}")
else()
  set(_temp "/tmp")
endif()
string(RANDOM LENGTH 12 _suffix)
set(_root "${_temp}/korvex-add-form-${_suffix}")
set(_source "${_root}/source")
set(_build "${_root}/build")
file(MAKE_DIRECTORY "${_source}")

# The project: one program built from main.cpp, later from a form and its source as well.
function(write_project)
  set(_sources "${ARGN}")
  list(JOIN _sources " " _sources)
  file(WRITE "${_source}/CMakeLists.txt" "
cmake_minimum_required(VERSION 3.25)
project(AddForm CXX)
set(CMAKE_CXX_STANDARD 17)
set(CMAKE_AUTOMOC ON)
set(CMAKE_AUTOUIC ON)
find_package(Qt6 REQUIRED COMPONENTS Widgets)
add_executable(addform)
target_sources(addform PRIVATE ${_sources})
target_link_libraries(addform PRIVATE Qt6::Widgets)
")
endfunction()

function(run_step _what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE _result OUTPUT_VARIABLE _output
                  ERROR_VARIABLE _output)
  if(NOT _result EQUAL 0)
    file(REMOVE_RECURSE "${_root}")
    message(FATAL_ERROR "${_what} failed (${_result}):\n${_output}")
  endif()
endfunction()

file(WRITE "${_source}/main.cpp" "int main() { return 0; }\n")
write_project(main.cpp)

set(_configure "${CMAKE_COMMAND}" -S "${_source}" -B "${_build}" -G Ninja
               -DCMAKE_BUILD_TYPE=Debug)
if(QT6_DIR)
  list(APPEND _configure "-DQt6_DIR=${QT6_DIR}")
endif()
if(CXX_COMPILER)
  list(APPEND _configure "-DCMAKE_CXX_COMPILER=${CXX_COMPILER}")
endif()
run_step("Configuring the project" ${_configure})
run_step("The first build" "${CMAKE_COMMAND}" --build "${_build}")

# A form and the source that uses its generated header, added to the target's sources.
file(WRITE "${_source}/Form.ui" [=[<?xml version="1.0" encoding="UTF-8"?>
<ui version="4.0">
 <class>Form</class>
 <widget class="QWidget" name="Form">
  <widget class="QLabel" name="lbCaption">
   <property name="text">
    <string>Caption</string>
   </property>
  </widget>
 </widget>
 <resources/>
 <connections/>
</ui>
]=])
file(WRITE "${_source}/Form.cpp" [=[#include "ui_Form.h"

#include <QWidget>

void SetUpForm(QWidget& AWidget) {
    Ui::Form form;
    form.setupUi(&AWidget);
    form.lbCaption->setText(QStringLiteral("set"));
}
]=])
write_project(main.cpp Form.cpp Form.ui)
run_step("The build after adding a form" "${CMAKE_COMMAND}" --build "${_build}")

file(REMOVE_RECURSE "${_root}")
