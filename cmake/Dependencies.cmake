# Every library from outside the project, found once here as an imported
# target; the subsystems link these names and nothing else.
#   OpenGL::GL OpenGL::GLU  GL 1.1 with GLU (glvnd)
#   Gles3                    OpenGL ES 3 (glvnd), what our own GL 1.x draws on
#   Sdl2 Egl FreeType              the platform layer's own
#   FreeImage                      pictures (Debian ships no pkg-config file)
#   LibOpenMpt                     tracker modules
#   Lame                           MP3 encoding for the content build
#   BZip2::BZip2                   the pack tool's compressor
# Tests and benchmarks add GTest, Mpg123, X11, clang-format and benchmark, Assimp.
find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)
find_package(OpenGL REQUIRED COMPONENTS OpenGL)
find_package(BZip2 REQUIRED)

# An imported target named `name` for a pkg-config module.
function(sorvanel_pkg_config name module)
  pkg_check_modules(${name} REQUIRED IMPORTED_TARGET GLOBAL ${module})
  add_library(${name} ALIAS PkgConfig::${name})
endfunction()

# An imported target named `name` for a library that has no pkg-config file:
# its header and its shared object, found on the system paths.
function(sorvanel_plain_library name header library)
  find_path(${name}_INCLUDE_DIR ${header} REQUIRED)
  find_library(${name}_LIBRARY ${library} REQUIRED)
  add_library(${name} UNKNOWN IMPORTED GLOBAL)
  set_target_properties(${name} PROPERTIES
    IMPORTED_LOCATION ${${name}_LIBRARY}
    INTERFACE_INCLUDE_DIRECTORIES ${${name}_INCLUDE_DIR})
endfunction()

sorvanel_pkg_config(Sdl2 sdl2)
sorvanel_pkg_config(Egl egl)
sorvanel_pkg_config(FreeType freetype2)
sorvanel_pkg_config(LibOpenMpt libopenmpt)
sorvanel_plain_library(FreeImage FreeImage.h freeimage)
sorvanel_plain_library(Lame lame/lame.h mp3lame)
sorvanel_plain_library(Gles3 GLES3/gl3.h GLESv2)

if(SORVANEL_TESTS OR SORVANEL_BENCH)
  sorvanel_pkg_config(Mpg123 libmpg123)
endif()
if(SORVANEL_TESTS OR SORVANEL_BENCH)
  find_package(X11 REQUIRED)
endif()
if(SORVANEL_TESTS)
  find_package(GTest REQUIRED)
  find_program(CLANG_FORMAT NAMES clang-format REQUIRED)
  include(GoogleTest)
endif()
if(SORVANEL_BENCH)
  find_package(benchmark REQUIRED)
  find_package(assimp CONFIG REQUIRED)
endif()
