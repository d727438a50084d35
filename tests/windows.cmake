# The tests of the Windows edition, cross-built with it and run under Wine
# (the toolchain's CMAKE_CROSSCOMPILING_EMULATOR): the same test sources as
# natively for the subsystems above the platform layer. The tests that run
# Linux programs, decode with FreeImage or compare with libmpg123 stay native.
add_subdirectory(support)

# sorvanel_windows_test(NAME LABEL SOURCES... LIBRARIES libraries...): the
# gl ones draw through Wine's opengl32 on Mesa and need an X display
# (scripts/windows.sh runs ctest under xvfb-run).
function(sorvanel_windows_test name label)
  cmake_parse_arguments(PARSE_ARGV 2 test "" "" "SOURCES;LIBRARIES")
  list(TRANSFORM test_SOURCES PREPEND ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/)
  add_executable(${name} ${test_SOURCES})
  target_link_libraries(${name} PRIVATE ${test_LIBRARIES} test_support GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE SORVANEL_DATA_PACK="${SORVANEL_WINDOWS_PACK}")
  gtest_discover_tests(${name} PROPERTIES LABELS ${label} TIMEOUT 120 DISCOVERY_TIMEOUT 120)
endfunction()

sorvanel_windows_test(pack_tests unit SOURCES pack/ByteStreamTest.cpp pack/UnpackerTest.cpp
  pack/ResourcePackTest.cpp LIBRARIES pack xbq_core)
sorvanel_windows_test(pack_thread_tests unit SOURCES pack/PackPreloadTest.cpp LIBRARIES pack xbq_core)
sorvanel_windows_test(object_tests unit SOURCES object/ObjectReaderTest.cpp object/SurfaceChunkTest.cpp
  object/ConformanceTest.cpp object/TriangulateTest.cpp LIBRARIES object scene formats)
sorvanel_windows_test(scene_tests unit SOURCES scene/EnvelopeTest.cpp scene/SceneParserTest.cpp
  scene/MeshPreparationTest.cpp scene/WaterOverlayTest.cpp LIBRARIES scene formats)
sorvanel_windows_test(mp3_tests unit SOURCES mp3/Mp3StreamTest.cpp mp3/Layer3DecoderTest.cpp mp3/ConformanceTest.cpp
  LIBRARIES audio formats)
sorvanel_windows_test(demo_tests unit SOURCES demo/EndScrollerTest.cpp demo/PackSearchTest.cpp
  demo/StoryIntroPartTest.cpp demo/TitlePlanTest.cpp LIBRARIES demo)
sorvanel_windows_test(engine_unit_tests unit SOURCES engine/FrameClockTest.cpp engine/ExtensionsTest.cpp
  engine/TextureSlotTest.cpp engine/ViewportBandTest.cpp engine/CaptureProgressTest.cpp engine/PlatformShellTest.cpp
  LIBRARIES engine)
sorvanel_windows_test(fuzz_regression_tests unit SOURCES fuzz/FuzzRegressionTest.cpp ../fuzz/mp3/Mp3Fuzz.cpp
  ../fuzz/object/ObjectFuzz.cpp ../fuzz/pack_reader/PackReaderFuzz.cpp ../fuzz/picture/PictureFuzz.cpp
  ../fuzz/scene/SceneFuzz.cpp ../fuzz/unpacker/UnpackerFuzz.cpp LIBRARIES audio object picture scene pack xbq_core)
target_compile_definitions(fuzz_regression_tests PRIVATE SORVANEL_FUZZ_OBJECTS="${CMAKE_SOURCE_DIR}/tests/data/lightwave/lwo2")

sorvanel_windows_test(gl_subset_tests gl SOURCES gl/GlSubsetTest.cpp LIBRARIES engine)
sorvanel_windows_test(engine_gl_tests gl SOURCES engine/ClearTest.cpp engine/RunTest.cpp engine/ResizeGlTest.cpp
  LIBRARIES engine)
sorvanel_windows_test(font_tests gl SOURCES font/FontTest.cpp LIBRARIES engine)
sorvanel_windows_test(object_gl_tests gl SOURCES object/ImageClipGlTest.cpp LIBRARIES object)
sorvanel_windows_test(demo_gl_tests gl SOURCES demo/AnySizeGlTest.cpp demo/BothGlGlTest.cpp demo/EndScrollerGlTest.cpp
  demo/ScenePartsGlTest.cpp demo/StoryIntroPartGlTest.cpp LIBRARIES demo)

# The programs of the zip under Wine against the native build that made the
# pack (its bin/ beside DATA.XBQ).
get_filename_component(native_build ${SORVANEL_WINDOWS_PACK} DIRECTORY)
set(SORVANEL_NATIVE_BUILD ${native_build} CACHE PATH "The native build the pack comes from, with its programs")
set(wine_run ${PROJECT_SOURCE_DIR}/scripts/lib/wine-run.sh)
add_test(NAME windows_tools_match_native
  COMMAND ${CMAKE_CURRENT_LIST_DIR}/windows/tools_test.sh ${wine_run} $<TARGET_FILE_DIR:xbq>
          ${SORVANEL_NATIVE_BUILD}/bin ${SORVANEL_WINDOWS_PACK})
set_tests_properties(windows_tools_match_native PROPERTIES LABELS e2e TIMEOUT 300)

# The zip's program under Wine on a virtual X server of its own (1024x768,
# no 640x480x16 mode): windowed, stopped, failing to start, and its capture
# against the native program's.
add_test(NAME windows_zip_under_wine
  COMMAND xvfb-run -a -n 170 -s "-screen 0 1024x768x24" ${CMAKE_CURRENT_LIST_DIR}/windows/sorvanel_test.sh ${wine_run}
          ${CMAKE_BINARY_DIR}/sorvanel-${PROJECT_VERSION}-windows-x64.zip ${SORVANEL_NATIVE_BUILD}/bin)
# Each of these starts a Wine session on its own display: they run alone.
set_tests_properties(windows_zip_under_wine PROPERTIES LABELS e2e TIMEOUT 600 RUN_SERIAL TRUE)

# Every program of the zip needs only Windows' own DLLs.
add_test(NAME windows_zip_imports_only_windows
  COMMAND ${CMAKE_CURRENT_LIST_DIR}/windows/imports_test.sh ${CMAKE_OBJDUMP}
          ${CMAKE_BINARY_DIR}/sorvanel-${PROJECT_VERSION}-windows-x64.zip)
set_tests_properties(windows_zip_imports_only_windows PROPERTIES LABELS e2e)

# Full screen as composed, on a screen that has the 640x480x16 mode.
add_test(NAME windows_fullscreen_under_wine
  COMMAND xvfb-run -a -n 190 -s "-screen 0 640x480x16" ${CMAKE_CURRENT_LIST_DIR}/windows/fullscreen_test.sh ${wine_run}
          ${CMAKE_BINARY_DIR}/sorvanel-${PROJECT_VERSION}-windows-x64.zip)
set_tests_properties(windows_fullscreen_under_wine PROPERTIES LABELS e2e TIMEOUT 120 RUN_SERIAL TRUE)
