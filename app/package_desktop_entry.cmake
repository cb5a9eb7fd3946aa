# Run by CPack on the staged package. Where the folder will be unpacked is not
# known, and a desktop entry names its icon only by an absolute path, so the
# packaged entry names none rather than the staging folder's.
file(GLOB_RECURSE entries "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*.desktop")
foreach(entry IN LISTS entries)
  file(READ "${entry}" text)
  string(REGEX REPLACE "\nIcon=[^\n]*" "" text "${text}")
  file(WRITE "${entry}" "${text}")
endforeach()
