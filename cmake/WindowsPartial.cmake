# The Windows build of the model libraries that have no system-specific code left outside their
# per-system units, with their unit tests run through Wine. Included from the top-level
# CMakeLists.txt in place of the whole program.
if(NOT WIN32)
  message(FATAL_ERROR "BORVENDA_WINDOWS_PARTIAL needs the MinGW-w64 toolchain (cmake/mingw64-toolchain.cmake)")
endif()

enable_testing()
# No GoogleTest package exists for MinGW: it is built from Debian's sources.
set(BORVENDA_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources for the Windows build")
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
add_subdirectory(${BORVENDA_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

# Wine keeps its prefix (its C: drive and registry) in the build folder, made on the first start.
set(BORVENDA_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine)
set(BORVENDA_TEST_ENVIRONMENT "WINEPREFIX=${BORVENDA_WINE_PREFIX};WINEDEBUG=-all")

# The test programs carry the MinGW runtime inside, so Wine needs no DLL search path.
add_link_options(-static)

borvenda_add_subdirectories(text settings form tests/unit/text tests/unit/settings tests/unit/form)
