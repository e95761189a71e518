# Cross-builds for 64-bit Windows with mingw-w64 (Debian: g++-mingw-w64-x86-64-posix, the variant
# with POSIX threads that std::thread and std::mutex need). The programs run under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(_mingw x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${_mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${_mingw}-windres)

# Libraries and headers of the target only; programs (the build's tools) of the build machine.
# The prefixes given in CMAKE_PREFIX_PATH (Qt for Windows, built by scripts/build-qt-windows)
# hold target libraries too: searched as roots of their own, not re-rooted under the compiler's.
set(CMAKE_FIND_ROOT_PATH /usr/${_mingw} ${CMAKE_PREFIX_PATH})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The C++ runtime and the threads library are the compiler's DLLs (libstdc++-6, libgcc_s_seh-1,
# libwinpthread-1), shared by each program and the Qt DLLs it loads: one runtime per process, so
# memory and exceptions may cross between them. They are put beside the programs (bin/) in the
# build tree and by the install rules, as Qt's DLLs are.

# CTest runs the test programs through Wine.
find_program(KORVEX_WINE NAMES wine wine64 REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR "${KORVEX_WINE}")
