# Cross-builds Vandrel for 64-bit Windows with Debian's MinGW-w64 compilers.
# VANDREL_MINGW_PREFIX (a cache variable or the environment) names the folder
# that scripts/windows/build-deps.sh filled with static wxWidgets, libpng, LZ4 and
# SQLite; wx is found through its wx-config there, SQLite through find_library.
# Usage: cmake -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
#              -DVANDREL_MINGW_PREFIX=<prefix> ...
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(_vandrel_mingw_host x86_64-w64-mingw32)
# The posix thread model: wxWidgets and the C++ library use std::thread et al.
set(CMAKE_C_COMPILER ${_vandrel_mingw_host}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_vandrel_mingw_host}-g++-posix)
set(CMAKE_RC_COMPILER ${_vandrel_mingw_host}-windres)

if(NOT VANDREL_MINGW_PREFIX AND DEFINED ENV{VANDREL_MINGW_PREFIX})
  set(VANDREL_MINGW_PREFIX "$ENV{VANDREL_MINGW_PREFIX}")
endif()
if(NOT VANDREL_MINGW_PREFIX)
  message(FATAL_ERROR "Set VANDREL_MINGW_PREFIX to the folder made by scripts/windows/build-deps.sh")
endif()
set(VANDREL_MINGW_PREFIX "${VANDREL_MINGW_PREFIX}" CACHE PATH
  "Static Windows builds of wxWidgets, libpng and SQLite")
# try_compile projects read this file again and need the prefix too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES VANDREL_MINGW_PREFIX)

set(CMAKE_FIND_ROOT_PATH "${VANDREL_MINGW_PREFIX}" /usr/${_vandrel_mingw_host})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Static libraries only, so that the .exe files run without any DLL beside them.
set(CMAKE_FIND_LIBRARY_SUFFIXES .a)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

set(wxWidgets_CONFIG_EXECUTABLE "${VANDREL_MINGW_PREFIX}/bin/wx-config" CACHE FILEPATH
  "wx-config of the static MinGW wxWidgets")
# A release program ships without symbols (half the size).
set(CMAKE_EXE_LINKER_FLAGS_RELEASE_INIT "-s")
