# The Windows build of time/, store/ (both stores: the journal and the server store need libpq),
# the address tool borvenda-adressen.exe and their unit tests run through Wine. Included from the
# Windows build after GoogleTest and the runtime DLLs are set up.

# libpq for Windows: its folder (include/libpq-fe.h, lib/libpq.dll.a, bin/libpq.dll) in
# BORVENDA_LIBPQ_WINDOWS, in CMAKE_FIND_ROOT_PATH, or unpacked in the user's cache. Without it
# only time/ is built, and the configure log says why.
set(BORVENDA_LIBPQ_WINDOWS "$ENV{BORVENDA_LIBPQ_WINDOWS}" CACHE PATH "libpq built for Windows")
if(DEFINED ENV{XDG_CACHE_HOME})
  file(GLOB libpq_cached $ENV{XDG_CACHE_HOME}/borvenda/libpq-windows/libpq*-mingw64)
else()
  file(GLOB libpq_cached $ENV{HOME}/.cache/borvenda/libpq-windows/libpq*-mingw64)
endif()
find_path(BORVENDA_LIBPQ_INCLUDE libpq-fe.h PATHS ${BORVENDA_LIBPQ_WINDOWS} ${libpq_cached} PATH_SUFFIXES include
  NO_CMAKE_FIND_ROOT_PATH)
find_library(BORVENDA_LIBPQ_LIBRARY NAMES pq libpq PATHS ${BORVENDA_LIBPQ_WINDOWS} ${libpq_cached}
  PATH_SUFFIXES lib NO_CMAKE_FIND_ROOT_PATH)
# The address tool lands beside the test programs and the runtime DLLs.
set(BORVENDA_PROGRAM_DIR ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
if(NOT BORVENDA_LIBPQ_INCLUDE OR NOT BORVENDA_LIBPQ_LIBRARY)
  message(STATUS "libpq for Windows not given: store/, borvenda-adressen.exe and their tests are not built")
  borvenda_add_subdirectories(time tests/unit/time)
  return()
endif()
message(STATUS "libpq for Windows: ${BORVENDA_LIBPQ_LIBRARY}")
add_library(PkgConfig::LIBPQ UNKNOWN IMPORTED GLOBAL)
set_target_properties(PkgConfig::LIBPQ PROPERTIES IMPORTED_LOCATION ${BORVENDA_LIBPQ_LIBRARY}
  INTERFACE_INCLUDE_DIRECTORIES ${BORVENDA_LIBPQ_INCLUDE})
get_filename_component(libpq_root "${BORVENDA_LIBPQ_INCLUDE}/.." ABSOLUTE)
file(GLOB libpq_dlls ${libpq_root}/bin/*.dll)
if(libpq_dlls)
  file(COPY ${libpq_dlls} DESTINATION ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
endif()
borvenda_add_subdirectories(time store cli/adressen tests/unit/time tests/unit/store)

# The address file that the Windows tool writes equals the Linux tool's, byte for byte: needs the
# Linux build of scripts/build.sh beside it (the test is skipped, saying so, without it).
set(BORVENDA_LINUX_PROGRAM_DIR ${PROJECT_SOURCE_DIR}/build/Borvenda CACHE PATH
  "The Linux program folder whose borvenda-adressen the Windows one is compared with")
add_test(NAME windows_same_address_file
  COMMAND bash ${PROJECT_SOURCE_DIR}/tests/windows/same_address_file.sh ${BORVENDA_LINUX_PROGRAM_DIR}/borvenda-adressen
          $<TARGET_FILE:borvenda-adressen> ${BORVENDA_WINE})
set_tests_properties(windows_same_address_file PROPERTIES ENVIRONMENT "${BORVENDA_TEST_ENVIRONMENT}"
  SKIP_RETURN_CODE 77 TIMEOUT 300 LABELS unit)
