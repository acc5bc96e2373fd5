# zlib: Debian's libz-mingw-w64-dev, linked statically.
find_library(ZLIB_STATIC NAMES libz.a REQUIRED)
find_path(ZLIB_INCLUDE zlib.h REQUIRED)
add_library(zlib_static INTERFACE)
target_link_libraries(zlib_static INTERFACE ${ZLIB_STATIC})
target_include_directories(zlib_static INTERFACE ${ZLIB_INCLUDE})

# pugixml: built from Debian's source package, unpacked into the build tree.
set(DEPS_DIR ${CMAKE_BINARY_DIR}/_deps)
file(GLOB PUGIXML_CPP ${DEPS_DIR}/pugixml-*/src/pugixml.cpp)
if(NOT PUGIXML_CPP)
  execute_process(COMMAND ${CMAKE_SOURCE_DIR}/scripts/fetch-pugixml.sh ${DEPS_DIR}
                  RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "could not fetch pugixml's source package")
  endif()
  file(GLOB PUGIXML_CPP ${DEPS_DIR}/pugixml-*/src/pugixml.cpp)
endif()
get_filename_component(PUGIXML_SRC ${PUGIXML_CPP} DIRECTORY)
add_library(pugixml STATIC ${PUGIXML_CPP})
target_include_directories(pugixml SYSTEM PUBLIC ${PUGIXML_SRC})
# Layouts are parsed as wide text.
target_compile_definitions(pugixml PUBLIC PUGIXML_WCHAR_MODE)
target_compile_options(pugixml PRIVATE -w)

# GoogleTest from Debian's googletest sources.
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${DEPS_DIR}/googletest EXCLUDE_FROM_ALL)
