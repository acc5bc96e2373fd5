# zlib: Debian's libz-mingw-w64-dev, linked statically.
find_library(ZLIB_STATIC NAMES libz.a REQUIRED)
find_path(ZLIB_INCLUDE zlib.h REQUIRED)
add_library(zlib_static INTERFACE)
target_link_libraries(zlib_static INTERFACE ${ZLIB_STATIC})
target_include_directories(zlib_static INTERFACE ${ZLIB_INCLUDE})

# pugixml: built from Debian's source package, which scripts/install-deps.sh unpacks into
# PUGIXML_SOURCE_ROOT; configuring downloads nothing.
set(PUGIXML_SOURCE_ROOT /usr/local/src/qorvane-deps CACHE PATH "Where pugixml's source package is unpacked")
set(DEPS_DIR ${CMAKE_BINARY_DIR}/_deps)
file(GLOB PUGIXML_CPP ${PUGIXML_SOURCE_ROOT}/pugixml-*/src/pugixml.cpp)
if(NOT PUGIXML_CPP)
  message(FATAL_ERROR "pugixml's source is not under ${PUGIXML_SOURCE_ROOT}: run scripts/install-deps.sh")
endif()
list(GET PUGIXML_CPP 0 PUGIXML_CPP)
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
