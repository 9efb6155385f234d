# The whole program for 64-bit Windows (MinGW-w64, cmake/mingw64-toolchain.cmake), its tests run
# through Wine. Included from the top-level CMakeLists.txt before the layers; the layers then
# pick their per-system parts by WIN32.
#
# Needs Qt for Windows (scripts/windows-qt.sh; its folder in CMAKE_PREFIX_PATH and
# CMAKE_FIND_ROOT_PATH), libpq for Windows (scripts/windows-libpq.sh; BORVENDA_LIBPQ_WINDOWS) and
# the host build's program folder (BORVENDA_HOST_PROGRAM_DIR): the form pictures and the manual
# are drawn on the build machine, with the same tools as on Linux.

enable_testing()
# No GoogleTest package exists for MinGW: it is built from Debian's sources.
set(BORVENDA_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources for the Windows build")
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${BORVENDA_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

# Test programs in one folder with the DLLs they need, so that Wine finds them without a search
# path; the program and its DLLs go into the program folder.
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
# DLLs carry no "lib" in front, as Windows programs name them (vimbrel.dll).
set(CMAKE_SHARED_LIBRARY_PREFIX "")
set(BORVENDA_DLL_FOLDERS ${CMAKE_RUNTIME_OUTPUT_DIRECTORY} ${BORVENDA_PROGRAM_DIR})

function(borvenda_copy_dlls)
  foreach(dll IN LISTS ARGN)
    foreach(folder IN LISTS BORVENDA_DLL_FOLDERS)
      file(COPY ${dll} DESTINATION ${folder})
    endforeach()
  endforeach()
endfunction()

set(runtime_dlls)
foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
    OUTPUT_VARIABLE dll_path OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT IS_ABSOLUTE "${dll_path}" OR NOT EXISTS "${dll_path}")
    message(FATAL_ERROR "The MinGW runtime ${dll} is not found (${CMAKE_CXX_COMPILER} -print-file-name)")
  endif()
  list(APPEND runtime_dlls ${dll_path})
endforeach()
borvenda_copy_dlls(${runtime_dlls})

find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets PrintSupport Test)
get_filename_component(BORVENDA_QT_WINDOWS_ROOT "${Qt6_DIR}/../../.." ABSOLUTE)
foreach(module Core Gui Widgets PrintSupport)
  borvenda_copy_dlls(${BORVENDA_QT_WINDOWS_ROOT}/bin/Qt6${module}.dll)
endforeach()
# Qt6Test.dll only for the tests.
file(COPY ${BORVENDA_QT_WINDOWS_ROOT}/bin/Qt6Test.dll DESTINATION ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
# The program shows its window on the Windows platform; the tests draw offscreen. Qt looks for
# plugins in folders named like these beside the program.
foreach(folder IN LISTS BORVENDA_DLL_FOLDERS)
  file(COPY ${BORVENDA_QT_WINDOWS_ROOT}/plugins/platforms/qwindows.dll
            ${BORVENDA_QT_WINDOWS_ROOT}/plugins/platforms/qoffscreen.dll DESTINATION ${folder}/platforms)
  file(COPY ${BORVENDA_QT_WINDOWS_ROOT}/plugins/imageformats/qgif.dll
            ${BORVENDA_QT_WINDOWS_ROOT}/plugins/imageformats/qjpeg.dll DESTINATION ${folder}/imageformats)
  if(EXISTS ${BORVENDA_QT_WINDOWS_ROOT}/plugins/printsupport/windowsprintersupport.dll)
    file(COPY ${BORVENDA_QT_WINDOWS_ROOT}/plugins/printsupport/windowsprintersupport.dll
         DESTINATION ${folder}/printsupport)
  endif()
endforeach()

# The forms' fonts, loaded by the program from its folder (platform/fonts.cpp), so that every
# text lands where it does on Linux; Windows itself has none of them.
set(BORVENDA_FONTS_SOURCE /usr/share/fonts/truetype/liberation2 CACHE PATH "The Liberation fonts (fonts-liberation2)")
file(GLOB bundled_fonts ${BORVENDA_FONTS_SOURCE}/Liberation*.ttf)
if(NOT bundled_fonts)
  message(FATAL_ERROR "No Liberation fonts in ${BORVENDA_FONTS_SOURCE} (Debian package fonts-liberation2)")
endif()
foreach(folder IN LISTS BORVENDA_DLL_FOLDERS)
  file(COPY ${bundled_fonts} /usr/share/doc/fonts-liberation2/copyright DESTINATION ${folder}/fonts)
endforeach()

# libpq for Windows, built from Debian's source by scripts/windows-libpq.sh: headers, import
# library and libpq.dll beside the program (the address store and the journal both need it).
set(BORVENDA_LIBPQ_WINDOWS "" CACHE PATH "libpq for Windows (include/, lib/libpq.dll.a, bin/libpq.dll)")
if(NOT EXISTS "${BORVENDA_LIBPQ_WINDOWS}/include/libpq-fe.h" OR NOT EXISTS "${BORVENDA_LIBPQ_WINDOWS}/bin/libpq.dll")
  message(FATAL_ERROR "libpq for Windows is not at BORVENDA_LIBPQ_WINDOWS='${BORVENDA_LIBPQ_WINDOWS}' "
                      "(scripts/windows-libpq.sh builds it)")
endif()
add_library(PkgConfig::LIBPQ SHARED IMPORTED GLOBAL)
set_target_properties(PkgConfig::LIBPQ PROPERTIES
  IMPORTED_LOCATION ${BORVENDA_LIBPQ_WINDOWS}/bin/libpq.dll
  IMPORTED_IMPLIB ${BORVENDA_LIBPQ_WINDOWS}/lib/libpq.dll.a
  INTERFACE_INCLUDE_DIRECTORIES ${BORVENDA_LIBPQ_WINDOWS}/include)
borvenda_copy_dlls(${BORVENDA_LIBPQ_WINDOWS}/bin/libpq.dll)
if(EXISTS ${BORVENDA_LIBPQ_WINDOWS}/COPYRIGHT)
  configure_file(${BORVENDA_LIBPQ_WINDOWS}/COPYRIGHT ${BORVENDA_PROGRAM_DIR}/libpq-COPYRIGHT.txt COPYONLY)
endif()

# What the host build drew: the form pictures, the background and the manual.
set(BORVENDA_HOST_PROGRAM_DIR "" CACHE PATH "The host (Linux) build's program folder with the pictures and the manual")
foreach(item post_iban.gif paket800.gif inkasso800.gif ausland800.gif bg0.jpg handbuch/index.htm)
  if(NOT EXISTS "${BORVENDA_HOST_PROGRAM_DIR}/${item}")
    message(FATAL_ERROR "${item} is not in the host build's program folder BORVENDA_HOST_PROGRAM_DIR="
                        "'${BORVENDA_HOST_PROGRAM_DIR}' (scripts/build-windows.sh draws it)")
  endif()
endforeach()

# What packaging/windows builds and tests/windows installs.
set(BORVENDA_INSTALLER ${CMAKE_BINARY_DIR}/Borvenda-Setup-${PROJECT_VERSION}.exe)

# Wine keeps its prefix (its C: drive and registry) in the build folder, made on the first start.
set(BORVENDA_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine)
# Wine hands no QT_* variable of the host to Windows programs; WINEQT_* arrives as QT_*.
# A test program in a folder of its own finds the DLLs through WINEPATH and Qt's plugins through
# QT_PLUGIN_PATH.
string(REPLACE "/" "\\" dll_folder "Z:${CMAKE_RUNTIME_OUTPUT_DIRECTORY}")
set(BORVENDA_TEST_ENVIRONMENT
  "WINEPREFIX=${BORVENDA_WINE_PREFIX};WINEDEBUG=-all;WINEQT_QPA_PLATFORM=offscreen;WINEPATH=${dll_folder}"
  "WINEQT_PLUGIN_PATH=${dll_folder}")
