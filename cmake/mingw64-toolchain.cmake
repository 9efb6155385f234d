# Cross toolchain: Debian's MinGW-w64 g++ (posix threads) for 64-bit Windows. Used for the Qt
# build of scripts/windows-qt.sh and for the program's own Windows build.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)
set(BORVENDA_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER   ${BORVENDA_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${BORVENDA_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER  ${BORVENDA_MINGW_PREFIX}-windres)
set(CMAKE_AR           /usr/bin/${BORVENDA_MINGW_PREFIX}-ar)
set(CMAKE_RANLIB       /usr/bin/${BORVENDA_MINGW_PREFIX}-ranlib)
# Headers, libraries and packages only from the target root and the prefixes added to it (the
# unpacked Qt); programs (moc, rcc) from the host.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${BORVENDA_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# CTest runs the test programs through Wine (Debian's wine64 has no /usr/bin/wine without the
# 32-bit part).
find_program(BORVENDA_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(BORVENDA_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${BORVENDA_WINE})
endif()
