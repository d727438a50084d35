# The outside libraries of the Windows edition (MinGW-w64), as the same
# imported target names the subsystems link natively:
#   OpenGL::GL OpenGL::GLU  opengl32 and glu32, part of Windows
#   Gles3                   the OpenGL ES 3 entry points our GL 1.x draws
#                           through, taken from the current WGL context
#                           (platform/win32/GlesEntryPoints.cpp)
#   LibOpenMpt FreeType     built from Debian's source packages, unpacked by
#                           scripts/windows.sh (cmake/SourceLibraries.cmake)
#   Stb                     stb_image and stb_image_write (libstb-dev, headers)
# Headers that are the same on every system (stb, the Khronos ES headers) come
# from the build machine's /usr/include, each through a folder of its own so
# that no other Linux header is seen.
find_package(Threads REQUIRED)

set(header_folder ${CMAKE_BINARY_DIR}/host-headers)
foreach(folder stb GLES3 GLES2 KHR)
  if(NOT EXISTS /usr/include/${folder})
    message(FATAL_ERROR "/usr/include/${folder} is missing: scripts/install-deps.sh windows installs it")
  endif()
  file(MAKE_DIRECTORY ${header_folder})
  file(CREATE_LINK /usr/include/${folder} ${header_folder}/${folder} SYMBOLIC)
endforeach()

add_library(OpenGL::GL INTERFACE IMPORTED GLOBAL)
set_target_properties(OpenGL::GL PROPERTIES INTERFACE_LINK_LIBRARIES opengl32)
add_library(OpenGL::GLU INTERFACE IMPORTED GLOBAL)
set_target_properties(OpenGL::GLU PROPERTIES INTERFACE_LINK_LIBRARIES glu32)

add_library(Gles3 STATIC ${PROJECT_SOURCE_DIR}/platform/win32/GlesEntryPoints.cpp)
# The ES prototypes as plain functions of the program (not a DLL's imports).
target_compile_definitions(Gles3 PUBLIC KHRONOS_STATIC)
target_include_directories(Gles3 SYSTEM PUBLIC ${header_folder})
target_link_libraries(Gles3 PRIVATE opengl32)

add_library(Stb INTERFACE IMPORTED GLOBAL)
set_target_properties(Stb PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${header_folder}/stb)

include(cmake/SourceLibraries.cmake)

# libbz2 for the pack tool, from Debian's source package (scripts/windows.sh).
set(SORVANEL_BZIP2_SOURCE "" CACHE PATH "Unpacked bzip2 source package (scripts/windows.sh fetches it)")
if(NOT EXISTS "${SORVANEL_BZIP2_SOURCE}/bzlib.h")
  message(FATAL_ERROR "SORVANEL_BZIP2_SOURCE does not hold bzip2's source; scripts/windows.sh fetches it")
endif()
set(bz2 ${SORVANEL_BZIP2_SOURCE})
add_library(bz2 STATIC ${bz2}/blocksort.c ${bz2}/bzlib.c ${bz2}/compress.c ${bz2}/crctable.c ${bz2}/decompress.c
  ${bz2}/huffman.c ${bz2}/randtable.c)
set_target_properties(bz2 PROPERTIES COMPILE_OPTIONS "-w")
target_include_directories(bz2 SYSTEM INTERFACE ${bz2})
add_library(BZip2::BZip2 ALIAS bz2)

# The tests: GoogleTest from its Debian source (googletest, /usr/src), built
# for Windows with the programs.
if(SORVANEL_TESTS)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest googletest EXCLUDE_FROM_ALL)
  # Its own build names them GTest::gtest and GTest::gtest_main already.
  foreach(library gtest gtest_main gmock gmock_main)
    set_target_properties(${library} PROPERTIES COMPILE_OPTIONS "-w")
  endforeach()
  find_program(CLANG_FORMAT NAMES clang-format REQUIRED)
  include(GoogleTest)
endif()
