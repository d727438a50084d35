# libopenmpt and FreeType compiled from Debian's source packages, for the
# editions whose system has neither (web, Windows): LibOpenMpt and FreeType,
# as natively. The including file sets SORVANEL_SOURCE_LIBRARY_OPTIONS, the
# code generation options every file of the edition is built with.
set(SORVANEL_LIBOPENMPT_SOURCE "" CACHE PATH "Unpacked libopenmpt source package (scripts/web.sh and scripts/windows.sh fetch it)")
if(NOT EXISTS "${SORVANEL_LIBOPENMPT_SOURCE}/libopenmpt/libopenmpt.hpp")
  message(FATAL_ERROR "SORVANEL_LIBOPENMPT_SOURCE does not hold libopenmpt's source; scripts/web.sh and scripts/windows.sh fetch it")
endif()
set(openmpt ${SORVANEL_LIBOPENMPT_SOURCE})
file(GLOB openmpt_sources CONFIGURE_DEPENDS
  ${openmpt}/common/*.cpp ${openmpt}/soundlib/*.cpp ${openmpt}/soundlib/plugins/*.cpp
  ${openmpt}/soundlib/plugins/dmo/*.cpp ${openmpt}/sounddsp/*.cpp)
add_library(openmpt STATIC ${openmpt_sources}
  ${openmpt}/libopenmpt/libopenmpt_c.cpp ${openmpt}/libopenmpt/libopenmpt_cxx.cpp
  ${openmpt}/libopenmpt/libopenmpt_ext_impl.cpp ${openmpt}/libopenmpt/libopenmpt_impl.cpp)
# The library's own standard and definitions, as its autotools build sets them;
# no zlib, mpg123 or Vorbis: the demo's modules are IT and S3M.
set_target_properties(openmpt PROPERTIES CXX_STANDARD 17)
target_compile_definitions(openmpt PRIVATE LIBOPENMPT_BUILD)
# Its own code, quietly, without the project's toolchain shim (the
# edition's own code generation options in SORVANEL_SOURCE_LIBRARY_OPTIONS).
set_target_properties(openmpt PROPERTIES COMPILE_OPTIONS "-Wall;-Wextra;${SORVANEL_SOURCE_LIBRARY_OPTIONS};-w")
target_include_directories(openmpt PRIVATE ${openmpt} ${openmpt}/src ${openmpt}/common ${openmpt}/build/svn_version)
# Users include <libopenmpt/libopenmpt.hpp> as natively.
target_include_directories(openmpt SYSTEM INTERFACE ${openmpt})
add_library(LibOpenMpt ALIAS openmpt)
# Each of its files begins by parsing the same large headers: parsed once for
# all of them, the library compiles in under half the processor time.
target_precompile_headers(openmpt PRIVATE ${openmpt}/common/stdafx.h ${openmpt}/soundlib/Sndfile.h)

set(SORVANEL_FREETYPE_SOURCE "" CACHE PATH "Unpacked FreeType source package (scripts/web.sh and scripts/windows.sh fetch it)")
if(NOT EXISTS "${SORVANEL_FREETYPE_SOURCE}/include/ft2build.h")
  message(FATAL_ERROR "SORVANEL_FREETYPE_SOURCE does not hold FreeType's source; scripts/web.sh and scripts/windows.sh fetch it")
endif()
# TrueType outlines only: no compressed fonts, no colour or PNG glyphs.
set(FT_DISABLE_ZLIB ON CACHE BOOL "" FORCE)
set(FT_DISABLE_BZIP2 ON CACHE BOOL "" FORCE)
set(FT_DISABLE_PNG ON CACHE BOOL "" FORCE)
set(FT_DISABLE_HARFBUZZ ON CACHE BOOL "" FORCE)
set(FT_DISABLE_BROTLI ON CACHE BOOL "" FORCE)
add_subdirectory(${SORVANEL_FREETYPE_SOURCE} freetype EXCLUDE_FROM_ALL)
set_target_properties(freetype PROPERTIES COMPILE_OPTIONS "${SORVANEL_SOURCE_LIBRARY_OPTIONS};-w")
add_library(FreeType ALIAS freetype)
