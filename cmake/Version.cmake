# The version of project() is the only one written by hand; everything else is made from it.
# BORVENDA_VERSION_NUMBER is the version without its point, the minor part in two digits ("110").

if(PROJECT_VERSION_MINOR LESS 10)
  set(BORVENDA_VERSION_NUMBER "${PROJECT_VERSION_MAJOR}0${PROJECT_VERSION_MINOR}")
else()
  set(BORVENDA_VERSION_NUMBER "${PROJECT_VERSION_MAJOR}${PROJECT_VERSION_MINOR}")
endif()

set(BORVENDA_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
configure_file(${CMAKE_CURRENT_LIST_DIR}/version.h.in ${BORVENDA_GENERATED_DIR}/borvenda_version.h @ONLY)
add_library(borvenda_version INTERFACE)
target_include_directories(borvenda_version INTERFACE ${BORVENDA_GENERATED_DIR})
