# The outside libraries of the web edition (emscripten), as the same imported
# target names the subsystems link natively. Emscripten's own downloadable
# ports cannot be used (its cache is frozen), so:
#   OpenGL::GL OpenGL::GLU Gles3  emscripten's WebGL library (its headers are
#                           the compiler's own; it links by itself)
#   LibOpenMpt              libopenmpt built from Debian's source package,
#                           unpacked by scripts/web.sh into SORVANEL_LIBOPENMPT_SOURCE
#   FreeType                FreeType built from Debian's source package (the
#                           native library's own version and patches), unpacked
#                           by scripts/web.sh into SORVANEL_FREETYPE_SOURCE
#   Stb                     stb_image (libstb-dev, a header)
find_package(Threads REQUIRED)

add_library(OpenGL::GL INTERFACE IMPORTED GLOBAL)
add_library(OpenGL::GLU INTERFACE IMPORTED GLOBAL)
add_library(Gles3 INTERFACE IMPORTED GLOBAL)

find_path(STB_INCLUDE_DIR stb_image.h PATH_SUFFIXES stb PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)
add_library(Stb INTERFACE IMPORTED GLOBAL)
set_target_properties(Stb PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${STB_INCLUDE_DIR})

set(SORVANEL_LIBOPENMPT_SOURCE "" CACHE PATH "Unpacked libopenmpt source package (scripts/web.sh fetches it)")
if(NOT EXISTS "${SORVANEL_LIBOPENMPT_SOURCE}/libopenmpt/libopenmpt.hpp")
  message(FATAL_ERROR "SORVANEL_LIBOPENMPT_SOURCE does not hold libopenmpt's source; scripts/web.sh fetches it")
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
# Its own code, quietly, without the project's toolchain shim.
set_target_properties(openmpt PROPERTIES COMPILE_OPTIONS "-Wall;-Wextra;-pthread;-fwasm-exceptions;-w")
target_include_directories(openmpt PRIVATE ${openmpt} ${openmpt}/src ${openmpt}/common ${openmpt}/build/svn_version)
# Users include <libopenmpt/libopenmpt.hpp> as natively.
target_include_directories(openmpt SYSTEM INTERFACE ${openmpt})
add_library(LibOpenMpt ALIAS openmpt)
# Each of its files begins by parsing the same large headers: parsed once for
# all of them, the library compiles in under half the processor time.
target_precompile_headers(openmpt PRIVATE ${openmpt}/common/stdafx.h ${openmpt}/soundlib/Sndfile.h)

set(SORVANEL_FREETYPE_SOURCE "" CACHE PATH "Unpacked FreeType source package (scripts/web.sh fetches it)")
if(NOT EXISTS "${SORVANEL_FREETYPE_SOURCE}/include/ft2build.h")
  message(FATAL_ERROR "SORVANEL_FREETYPE_SOURCE does not hold FreeType's source; scripts/web.sh fetches it")
endif()
# TrueType outlines only: no compressed fonts, no colour or PNG glyphs.
set(FT_DISABLE_ZLIB ON CACHE BOOL "" FORCE)
set(FT_DISABLE_BZIP2 ON CACHE BOOL "" FORCE)
set(FT_DISABLE_PNG ON CACHE BOOL "" FORCE)
set(FT_DISABLE_HARFBUZZ ON CACHE BOOL "" FORCE)
set(FT_DISABLE_BROTLI ON CACHE BOOL "" FORCE)
add_subdirectory(${SORVANEL_FREETYPE_SOURCE} freetype EXCLUDE_FROM_ALL)
set_target_properties(freetype PROPERTIES COMPILE_OPTIONS "-pthread;-w")
add_library(FreeType ALIAS freetype)

# Links `program` for the page and assembles the site in SORVANEL_WEB_SITE:
# the page, the program (script, WebAssembly, thread worker), the sound
# worklet, DATA.XBQ from SORVANEL_WEB_PACK, the program's licence and, in
# fonts/, the terms of the faces the program embeds.
#   PROXY_TO_PTHREAD     main() runs on a worker, so the engine's main thread
#                        may block and pump as natively; the browser's own
#                        main thread stays free for the page
#   PTHREAD_POOL_SIZE    workers made while the page loads for the engine's
#                        main, render, MP3 and mixing threads
#   /fonts               the show's faces (SORVANEL_FACE_FILES), where the
#                        bitmap fonts look for them
set(SORVANEL_WEB_SITE "${CMAKE_BINARY_DIR}/site" CACHE PATH "Folder the web edition is assembled in")
set(SORVANEL_WEB_PACK "" CACHE FILEPATH "DATA.XBQ to put beside the page")
function(sorvanel_web_site program)
  set(page ${PROJECT_SOURCE_DIR}/platform/web/page)
  foreach(face IN LISTS SORVANEL_FACE_FILES)
    target_link_options(${program} PRIVATE "SHELL:--embed-file ${SORVANEL_FACES_DIR}/${face}@/fonts/${face}")
  endforeach()
  target_link_options(${program} PRIVATE
    -sPROXY_TO_PTHREAD=1 -sPTHREAD_POOL_SIZE=6 -sTOTAL_STACK=8MB -sDEFAULT_PTHREAD_STACK_SIZE=4MB
    -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=128MB -sMAXIMUM_MEMORY=2GB
    -sMODULARIZE=1 -sEXPORT_NAME=createSorvanel -sINVOKE_RUN=0 -sEXIT_RUNTIME=1 -sENVIRONMENT=web,worker
    "-sEXPORTED_RUNTIME_METHODS=['FS','callMain']")
  set_target_properties(${program} PROPERTIES SUFFIX .js)
  file(GLOB page_files CONFIGURE_DEPENDS ${page}/*)
  set(out $<TARGET_FILE_DIR:${program}>)
  set(copies
    COMMAND ${CMAKE_COMMAND} -E make_directory ${SORVANEL_WEB_SITE}
    COMMAND ${CMAKE_COMMAND} -E copy ${page_files} ${SORVANEL_WEB_SITE}/
    COMMAND ${CMAKE_COMMAND} -E copy ${out}/${program}.js ${out}/${program}.wasm ${out}/${program}.worker.js
            ${PROJECT_SOURCE_DIR}/LICENSE ${SORVANEL_WEB_SITE}/
    COMMAND ${CMAKE_COMMAND} -E make_directory ${SORVANEL_WEB_SITE}/fonts
    COMMAND ${CMAKE_COMMAND} -E copy ${SORVANEL_FACES_COPYRIGHT} ${SORVANEL_GPL2_TEXT} ${SORVANEL_WEB_SITE}/fonts/)
  if(SORVANEL_WEB_PACK)
    list(APPEND copies COMMAND ${CMAKE_COMMAND} -E copy ${SORVANEL_WEB_PACK} ${SORVANEL_WEB_SITE}/DATA.XBQ)
  endif()
  add_custom_target(web_site ALL ${copies} DEPENDS ${program} ${page_files} VERBATIM)
endfunction()
