# The Windows build of the model libraries that have no system-specific code left outside their
# per-system units (text/, settings/, form/, the markup layout of ui/), with their unit tests run
# through Wine; with Qt for Windows given (its folder in CMAKE_PREFIX_PATH and
# CMAKE_FIND_ROOT_PATH), also a Qt smoke test. Included from the top-level CMakeLists.txt in place
# of the whole program.
if(NOT WIN32)
  message(FATAL_ERROR "BORVENDA_WINDOWS_PARTIAL needs the MinGW-w64 toolchain (cmake/mingw64-toolchain.cmake)")
endif()

enable_testing()
# No GoogleTest package exists for MinGW: it is built from Debian's sources.
set(BORVENDA_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources for the Windows build")
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${BORVENDA_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

# Every program in one folder with the DLLs it needs, as in the program folder on Windows, so that
# Wine finds them without a search path.
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
    OUTPUT_VARIABLE dll_path OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT IS_ABSOLUTE "${dll_path}" OR NOT EXISTS "${dll_path}")
    message(FATAL_ERROR "The MinGW runtime ${dll} is not found (${CMAKE_CXX_COMPILER} -print-file-name)")
  endif()
  file(COPY ${dll_path} DESTINATION ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
endforeach()

# Wine keeps its prefix (its C: drive and registry) in the build folder, made on the first start.
set(BORVENDA_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine)
# Wine hands no QT_* variable of the host to Windows programs; WINEQT_* arrives as QT_*.
set(BORVENDA_TEST_ENVIRONMENT "WINEPREFIX=${BORVENDA_WINE_PREFIX};WINEDEBUG=-all;WINEQT_QPA_PLATFORM=offscreen")

# ui/ gives only its markup layout, which is model code; its Qt parts stay out as in a model-only build.
set(BORVENDA_MODEL_ONLY ON)
borvenda_add_subdirectories(text settings form ui tests/unit/text tests/unit/settings tests/unit/form tests/unit/ui)
include(${CMAKE_CURRENT_LIST_DIR}/WindowsStore.cmake)

find_package(Qt6 QUIET COMPONENTS Core Gui Widgets PrintSupport)
if(Qt6_FOUND)
  message(STATUS "Qt for Windows: ${Qt6_DIR}; the Qt smoke test is built")
  set(CMAKE_AUTOMOC OFF)
  get_filename_component(qt_root "${Qt6_DIR}/../../.." ABSOLUTE)
  foreach(module Core Gui Widgets PrintSupport)
    file(COPY ${qt_root}/bin/Qt6${module}.dll DESTINATION ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
  endforeach()
  # The tests run on the offscreen platform; the program itself will need qwindows.dll.
  file(COPY ${qt_root}/plugins/platforms/qoffscreen.dll DESTINATION ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/platforms)
  add_subdirectory(tests/windows)
else()
  message(STATUS "Qt for Windows not given: the Qt smoke test is not built")
endif()
