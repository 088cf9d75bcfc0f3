# The release package: a ZIP that holds the two programs and the Russian
# user guide, named ColonyGlue-<version>-win32.zip (i686) or -win64.zip
# (x86_64), with its SHA-256 checksum beside it. Made by the package presets
# (cmake --workflow --preset release-win32, release-win64); see README.md.

# The user guide as Notepad on any Windows reads it: CR LF and a byte order
# mark, made from the repository's UTF-8, LF copy at build time.
set(colony_readme_in "${PROJECT_SOURCE_DIR}/docs/README.ru.txt")
set(colony_readme_out "${PROJECT_BINARY_DIR}/package/README.ru.txt")
add_custom_command(
  OUTPUT "${colony_readme_out}"
  COMMAND ${CMAKE_COMMAND} -DIN=${colony_readme_in} -DOUT=${colony_readme_out}
          -P ${PROJECT_SOURCE_DIR}/cmake/windows_text.cmake
  DEPENDS "${colony_readme_in}" "${PROJECT_SOURCE_DIR}/cmake/windows_text.cmake"
  COMMENT "User guide for Windows: README.ru.txt with CR LF and a byte order mark"
  VERBATIM)
add_custom_target(colony_readme ALL DEPENDS "${colony_readme_out}")

# Everything at the top of the archive: Explorer's "Extract all" already
# makes a folder named after the ZIP.
install(TARGETS ColonyGlue colony RUNTIME DESTINATION .)
install(FILES "${colony_readme_out}" DESTINATION .)

if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  set(colony_package_system win32)
else()
  set(colony_package_system win64)
endif()

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME ColonyGlue)
set(CPACK_PACKAGE_VENDOR ColonyGlue)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Colony gluer and launcher for Velmoran")
set(CPACK_SYSTEM_NAME ${colony_package_system})
set(CPACK_PACKAGE_FILE_NAME "ColonyGlue-${PROJECT_VERSION}-${colony_package_system}")
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
set(CPACK_PACKAGE_CHECKSUM SHA256)
include(CPack)
