# Reads the pack's entry names from the demo's manifest header, so CMake
# (which must know the generated files) and the program share one list.
# Fails the configuration when the names found do not match the array's size.
function(sorvanel_read_manifest header out)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${header})
  file(READ ${header} text)
  string(REGEX MATCH "std::array<const char\\*, ([0-9]+)> kPackManifest = {([^}]*)}" block "${text}")
  if(NOT block)
    message(FATAL_ERROR "${header}: no kPackManifest array found")
  endif()
  set(expected ${CMAKE_MATCH_1})
  string(REGEX MATCHALL "\"[^\"]+\"" names "${CMAKE_MATCH_2}")
  list(TRANSFORM names REPLACE "\"" "")
  list(LENGTH names count)
  if(NOT count EQUAL expected)
    message(FATAL_ERROR "${header}: kPackManifest holds ${expected} entries, ${count} names found")
  endif()
  set(${out} ${names} PARENT_SCOPE)
endfunction()
