# The release package: a ZIP that holds the two programs, the Russian user
# guide and the licence, named ColonyGlue-<version>-win32.zip (i686) or -win64.zip
# (x86_64), with its SHA-256 checksum beside it. Made by the package presets
# (cmake --workflow --preset release-win32, release-win64); see docs/RELEASES.md.

# The texts as Notepad on any Windows reads them: CR LF and a byte order
# mark, made from the repository's UTF-8, LF copies at build time.
set(colony_package_texts "")
foreach(text "docs/README.ru.txt:README.ru.txt" "LICENSE:LICENSE.txt")
  string(REPLACE ":" ";" text "${text}")
  list(GET text 0 in)
  list(GET text 1 out)
  set(in "${PROJECT_SOURCE_DIR}/${in}")
  set(out "${PROJECT_BINARY_DIR}/package/${out}")
  add_custom_command(
    OUTPUT "${out}"
    COMMAND ${CMAKE_COMMAND} -DIN=${in} -DOUT=${out} -P ${PROJECT_SOURCE_DIR}/cmake/windows_text.cmake
    DEPENDS "${in}" "${PROJECT_SOURCE_DIR}/cmake/windows_text.cmake"
    COMMENT "For Windows: ${out} with CR LF and a byte order mark"
    VERBATIM)
  list(APPEND colony_package_texts "${out}")
endforeach()
add_custom_target(colony_package_texts ALL DEPENDS ${colony_package_texts})

# Everything at the top of the archive: Explorer's "Extract all" already
# makes a folder named after the ZIP.
install(TARGETS ColonyGlue colony RUNTIME DESTINATION .)
install(FILES ${colony_package_texts} DESTINATION .)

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
if(COLONY_REPRODUCIBLE)
  # The ZIP made again, the same bytes from the same commit: see there.
  set(CPACK_POST_BUILD_SCRIPTS "${PROJECT_SOURCE_DIR}/cmake/reproducible_zip.cmake")
  set(CPACK_COLONY_SOURCE_DATE_EPOCH ${colony_source_date_epoch})
endif()
include(CPack)
