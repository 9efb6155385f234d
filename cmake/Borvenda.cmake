# Shared build settings of every target.

add_library(borvenda_warnings INTERFACE)
target_compile_options(borvenda_warnings INTERFACE -Wall -Wextra -Wpedantic
  $<$<CXX_COMPILER_ID:GNU>:-Wshadow=local>)
if(BORVENDA_WERROR)
  target_compile_options(borvenda_warnings INTERFACE -Werror)
  # GCC 12 at -O2 and above warns of overlapping copies inside std::string's operator+ that
  # cannot happen (its bug 105651); keep it a warning so optimised builds still build.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(borvenda_warnings INTERFACE -Wno-error=restrict)
  endif()
endif()

if(BORVENDA_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# Adds each listed folder that exists (folders arrive one by one as the layers are written).
function(borvenda_add_subdirectories)
  foreach(dir IN LISTS ARGN)
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()

# borvenda_library(NAME SOURCES... [LIBS ...]) : a static library of one layer, included from the repo root.
function(borvenda_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  # libvimbrel.so links some of these archives, so their code must be position independent.
  set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_LIBS} PRIVATE borvenda_warnings)
endfunction()

# borvenda_test(NAME SOURCES... [LIBS ...] [QT] [SHARDS N] [LABEL L]) : one GoogleTest program registered
# with CTest. QT tests run on the offscreen platform with a fixed locale. A slow program gets SHARDS: it
# is registered as N tests NAME_0 ... that each run their share of its cases (GoogleTest's sharding),
# so that ctest -j runs them side by side. The CTest label (ctest -L) is "unit" under tests/unit/ and
# "widget" under tests/widgets/, unless LABEL names another ("stress" for the many-process races).
function(borvenda_test name)
  cmake_parse_arguments(ARG "QT" "SHARDS;LABEL" "SOURCES;LIBS" ${ARGN})
  if(NOT ARG_LABEL)
    file(RELATIVE_PATH where ${PROJECT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
    if(where MATCHES "^unit")
      set(ARG_LABEL unit)
    elseif(where MATCHES "^widgets")
      set(ARG_LABEL widget)
    else()
      message(FATAL_ERROR "borvenda_test(${name}): no LABEL, and not under tests/unit or tests/widgets")
    endif()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock borvenda_warnings)
  if(NOT ARG_QT)
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  endif()
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_definitions(${name} PRIVATE
    BORVENDA_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data"
    BORVENDA_PROGRAM_DIR="${BORVENDA_PROGRAM_DIR}")
  set(env "LC_ALL=C.UTF-8;TZ=Europe/Berlin" ${BORVENDA_TEST_ENVIRONMENT})
  if(ARG_QT)
    list(APPEND env "QT_QPA_PLATFORM=offscreen")
  endif()
  if(NOT ARG_SHARDS)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}" TIMEOUT 300 LABELS ${ARG_LABEL})
    return()
  endif()
  math(EXPR last "${ARG_SHARDS} - 1")
  foreach(shard RANGE ${last})
    add_test(NAME ${name}_${shard} COMMAND ${name})
    set_tests_properties(${name}_${shard} PROPERTIES
      ENVIRONMENT "${env};GTEST_TOTAL_SHARDS=${ARG_SHARDS};GTEST_SHARD_INDEX=${shard}" TIMEOUT 300
      LABELS ${ARG_LABEL})
  endforeach()
endfunction()

if(BORVENDA_FUZZ)
  # Instrument every library for coverage so the fuzzers see into the parsers.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# borvenda_forbid_links(TARGET LIB...) : stops the configure step when TARGET links any LIB, directly
# or through the libraries it links (a program without a window must not pull in Qt Widgets).
function(borvenda_forbid_links target)
  set(pending ${target})
  set(seen)
  while(pending)
    list(POP_FRONT pending current)
    if(current IN_LIST seen OR NOT TARGET ${current})
      continue()
    endif()
    list(APPEND seen ${current})
    get_target_property(aliased ${current} ALIASED_TARGET)
    if(aliased)
      list(APPEND pending ${aliased})
    endif()
    get_target_property(links ${current} INTERFACE_LINK_LIBRARIES)
    get_target_property(type ${current} TYPE)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(ownLinks ${current} LINK_LIBRARIES)
      if(ownLinks)
        list(APPEND links ${ownLinks})
      endif()
    endif()
    foreach(link IN LISTS links)
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
      if(link IN_LIST ARGN)
        message(FATAL_ERROR "${target} must not link ${link} (it comes in through ${current})")
      endif()
      list(APPEND pending ${link})
    endforeach()
  endwhile()
endfunction()
