# The outside libraries of the web edition (emscripten), as the same imported
# target names the subsystems link natively. Emscripten's own downloadable
# ports cannot be used (its cache is frozen), so:
#   OpenGL::GL OpenGL::GLU Gles3  emscripten's WebGL library (its headers are
#                           the compiler's own; it links by itself)
#   LibOpenMpt FreeType     built from Debian's source packages (the native
#                           libraries' own versions and patches), unpacked by
#                           scripts/web.sh (cmake/SourceLibraries.cmake)
#   Stb                     stb_image (libstb-dev, a header)
find_package(Threads REQUIRED)

add_library(OpenGL::GL INTERFACE IMPORTED GLOBAL)
add_library(OpenGL::GLU INTERFACE IMPORTED GLOBAL)
add_library(Gles3 INTERFACE IMPORTED GLOBAL)

find_path(STB_INCLUDE_DIR stb_image.h PATH_SUFFIXES stb PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)
add_library(Stb INTERFACE IMPORTED GLOBAL)
set_target_properties(Stb PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${STB_INCLUDE_DIR})

set(SORVANEL_SOURCE_LIBRARY_OPTIONS -pthread -fwasm-exceptions)
include(cmake/SourceLibraries.cmake)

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
