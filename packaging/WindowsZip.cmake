# The Windows edition's zip, build-windows/sorvanel-VERSION-windows-x64.zip,
# made by the windows_zip target (scripts/windows.sh): one folder holding the
# program, the tools that need no display, DATA.XBQ (from the native build,
# SORVANEL_WINDOWS_PACK), the faces the show uses in fonts\ with their
# terms and the GNU GPL they refer to, and the README and licence texts, all
# texts with Windows line ends.
set(SORVANEL_WINDOWS_PACK "" CACHE FILEPATH "DATA.XBQ to put into the zip (built natively)")
set(SORVANEL_FACES_COPYRIGHT /usr/share/doc/fonts-liberation/copyright CACHE FILEPATH "The terms of the faces")
set(SORVANEL_GPL2_TEXT /usr/share/common-licenses/GPL-2 CACHE FILEPATH "The GNU GPL version 2")
if(NOT EXISTS "${SORVANEL_WINDOWS_PACK}")
  message(FATAL_ERROR "SORVANEL_WINDOWS_PACK is not a file: scripts/windows.sh builds DATA.XBQ natively")
endif()
find_program(ZIP zip REQUIRED)
# The time every file in the zip carries: SOURCE_DATE_EPOCH, or the commit's.
set(SORVANEL_SOURCE_DATE "$ENV{SOURCE_DATE_EPOCH}")
if(NOT SORVANEL_SOURCE_DATE)
  execute_process(COMMAND git -C ${PROJECT_SOURCE_DIR} log -1 --format=%ct
    OUTPUT_VARIABLE SORVANEL_SOURCE_DATE OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
endif()
if(NOT SORVANEL_SOURCE_DATE)
  set(SORVANEL_SOURCE_DATE 0)
endif()

set(zip_name sorvanel-${PROJECT_VERSION}-windows-x64)
set(stage ${CMAKE_BINARY_DIR}/zip/${zip_name})
set(zip_file ${CMAKE_BINARY_DIR}/${zip_name}.zip)
set(zip_programs sorvanel xbq mp3dec lwinfo)
set(program_files)
foreach(program IN LISTS zip_programs)
  list(APPEND program_files $<TARGET_FILE:${program}>)
endforeach()
list(TRANSFORM SORVANEL_FACE_FILES PREPEND ${SORVANEL_FACES_DIR}/ OUTPUT_VARIABLE fonts)
# Text files with CR LF, as Notepad expects.
set(to_crlf sed -e "s/$/\\r/")
add_custom_command(OUTPUT ${zip_file}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${CMAKE_BINARY_DIR}/zip ${zip_file}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${stage}/fonts
  COMMAND ${CMAKE_COMMAND} -E copy ${program_files} ${SORVANEL_WINDOWS_PACK} ${stage}/
  COMMAND ${CMAKE_COMMAND} -E copy ${fonts} ${stage}/fonts/
  COMMAND ${to_crlf} ${PROJECT_SOURCE_DIR}/README.md > ${stage}/README.md
  COMMAND ${to_crlf} ${PROJECT_SOURCE_DIR}/LICENSE > ${stage}/LICENSE.txt
  COMMAND ${to_crlf} ${SORVANEL_FACES_COPYRIGHT} > ${stage}/fonts/COPYRIGHT.txt
  COMMAND ${to_crlf} ${SORVANEL_GPL2_TEXT} > ${stage}/fonts/GPL-2.txt
  # Every file dated at the commit's time, entries in a fixed order without
  # extra attributes: the zip is the same bytes when made twice.
  COMMAND find ${stage} -exec touch -d @${SORVANEL_SOURCE_DATE} {} +
  COMMAND sh -c "cd '${CMAKE_BINARY_DIR}/zip' && find ${zip_name} | LC_ALL=C sort | ${ZIP} -q -X -9 -@ '${zip_file}'"
  DEPENDS ${zip_programs} ${SORVANEL_WINDOWS_PACK} ${fonts} ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE
  COMMENT "Making ${zip_name}.zip"
  VERBATIM)
# Part of every build, so the tests under Wine always find the zip of this tree.
add_custom_target(windows_zip ALL DEPENDS ${zip_file})
