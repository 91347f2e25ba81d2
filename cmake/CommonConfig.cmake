# Compile settings shared by every target of the project.
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
set(CMAKE_AUTOMOC ON)
set(CMAKE_AUTORCC ON)

if(NOT CMAKE_BUILD_TYPE AND NOT CMAKE_CONFIGURATION_TYPES)
  set(CMAKE_BUILD_TYPE RelWithDebInfo CACHE STRING "Build type" FORCE)
endif()

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
endif()

add_library(ov_common INTERFACE)
target_compile_options(ov_common INTERFACE -Wall -Wextra -Wpedantic)
target_compile_definitions(ov_common INTERFACE
  QT_NO_CAST_TO_ASCII
  QT_NO_URL_CAST_FROM_STRING
  QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
  QT_USE_QSTRINGBUILDER)

# Project headers are included by their folder: "shared/OvError.h", "fb/FbQuery.h",
# "domain/filter/OvFilter.h", "tests/support/OvTestDatabase.h".
set(OV_INCLUDE_ROOTS ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/client)

# Adds a static library for one source folder: ov_add_library(name SOURCES ... LINKS ...)
function(ov_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINKS" ${ARGN})
  # Headers stay in the list so that AUTOMOC sees their Q_OBJECT classes.
  set(cpp_sources ${ARG_SOURCES})
  list(FILTER cpp_sources INCLUDE REGEX "\\.cpp$")
  if(cpp_sources)
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${OV_INCLUDE_ROOTS})
    target_link_libraries(${name} PUBLIC ov_common ${ARG_LINKS})
  else()
    # A folder without code yet still takes part in the layering.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${OV_INCLUDE_ROOTS})
    target_link_libraries(${name} INTERFACE ov_common ${ARG_LINKS})
  endif()
endfunction()
