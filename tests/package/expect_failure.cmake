# cmake -DCASE=<case> -DGOOD=<ColonyGlue-<version>-win64.zip>
#       -DGOOD32=<ColonyGlue-<version>-win32.zip> -DFOREIGN=<foreign_console.exe>
#       -DOLD_MANIFEST=<old_manifest.exe>
#       -DVERSION=<project version> -DSOURCE=<source tree> -DWORK=<folder>
#       -P expect_failure.cmake
#
# Makes a package with one fault from a good one and checks that
# check_package.cmake refuses it and names that fault: each check of the
# package can fail.
cmake_minimum_required(VERSION 3.25)

foreach(v CASE GOOD GOOD32 FOREIGN OLD_MANIFEST VERSION SOURCE WORK)
  if(NOT DEFINED ${v} OR "${${v}}" STREQUAL "")
    message(FATAL_ERROR "expect_failure.cmake: ${v} is not set")
  endif()
endforeach()

file(REMOVE_RECURSE "${WORK}")
set(files "${WORK}/files")
file(MAKE_DIRECTORY "${files}")
file(ARCHIVE_EXTRACT INPUT "${GOOD}" DESTINATION "${files}")
set(version "${VERSION}")
set(system win64)
set(entries ColonyGlue.exe colony.exe LICENSE.txt README.ru.txt)
set(checksum "")  # the package's own

# pack(): the package from what lies in files/, with its checksum file.
function(pack)
  set(zip "${WORK}/ColonyGlue-${version}-${system}.zip")
  execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf "${zip}" --format=zip ${entries}
                  WORKING_DIRECTORY "${files}" RESULT_VARIABLE code)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "cannot pack ${zip}")
  endif()
  file(SHA256 "${zip}" hash)
  if(checksum)
    set(hash "${checksum}")
  endif()
  get_filename_component(name "${zip}" NAME)
  file(WRITE "${zip}.sha256" "${hash}  ${name}\n")
  set(zip "${zip}" PARENT_SCOPE)
endfunction()

# Each case: its fault, and what the check must say about it.
if(CASE STREQUAL "extra_file")
  file(WRITE "${files}/notes.txt" "left over\n")
  list(APPEND entries notes.txt)
  set(expected "holds \\[.*notes\\.txt.*\\], not exactly")
elseif(CASE STREQUAL "missing_guide")
  list(REMOVE_ITEM entries README.ru.txt)
  set(expected "holds \\[ColonyGlue\\.exe, LICENSE\\.txt, colony\\.exe\\], not exactly")
elseif(CASE STREQUAL "plain_guide")  # the repository's copy: no BOM, LF
  file(COPY_FILE "${SOURCE}/docs/README.ru.txt" "${files}/README.ru.txt")
  set(expected "README\\.ru\\.txt does not start with the UTF-8 byte order mark.*"
               "README\\.ru\\.txt has line ends other than CR LF")
elseif(CASE STREQUAL "bad_checksum")
  string(REPEAT "0" 64 checksum)
  set(expected "checksum mismatch")
elseif(CASE STREQUAL "swapped_programs")
  file(RENAME "${files}/colony.exe" "${files}/swap.exe")
  file(RENAME "${files}/ColonyGlue.exe" "${files}/colony.exe")
  file(RENAME "${files}/swap.exe" "${files}/ColonyGlue.exe")
  set(expected "ColonyGlue\\.exe has subsystem console, not gui.*colony\\.exe has subsystem gui, not console")
elseif(CASE STREQUAL "other_version")
  set(version 9.8.7)
  set(expected "ColonyGlue\\.exe: VERSIONINFO's FILEVERSION is [0-9.]+, the project's version is 9\\.8\\.7\\.0.*"
               "colony\\.exe: VERSIONINFO's \"ProductVersion\" string is [0-9.]+, the project's version is 9\\.8\\.7\\.0.*"
               "ColonyGlue\\.exe's manifest has version [0-9.]+, the project's version is 9\\.8\\.7\\.0")
elseif(CASE STREQUAL "other_machine")  # the 32-bit programs in the x86_64 package
  file(REMOVE_RECURSE "${files}")
  file(MAKE_DIRECTORY "${files}")
  file(ARCHIVE_EXTRACT INPUT "${GOOD32}" DESTINATION "${files}")
  set(expected "ColonyGlue\\.exe is built for machine i386, not x86-64")
elseif(CASE STREQUAL "oversized")
  # Bytes after the image's end leave it a valid program, just too big.
  string(REPEAT "x" 1048576 padding)
  file(APPEND "${files}/colony.exe" "${padding}")
  set(expected "colony\\.exe is [0-9]+ bytes, more than 1048576")
elseif(CASE STREQUAL "unstripped")
  file(COPY_FILE "${FOREIGN}" "${files}/colony.exe")
  set(expected "colony\\.exe has debug sections: .*colony\\.exe is not stripped: [1-9]")
elseif(CASE STREQUAL "old_manifest")  # a window whose manifest lacks what high DPI needs
  file(COPY_FILE "${OLD_MANIFEST}" "${files}/ColonyGlue.exe")
  set(expected "ColonyGlue\\.exe's manifest has version 0\\.9\\.0\\.0, the project's version is [0-9.]+.*"
               "ColonyGlue\\.exe's manifest does not set gdiScaling to true.*"
               "ColonyGlue\\.exe's manifest sets dpiAware or dpiAwareness, which must stay unset.*"
               "ColonyGlue\\.exe's manifest has no supportedOS entry for Windows 8 .*"
               "ColonyGlue\\.exe's manifest has no supportedOS entry for Windows 10 and 11 .*"
               "ColonyGlue\\.exe's manifest does not set longPathAware to true")
elseif(CASE STREQUAL "runtime_dll")
  file(COPY_FILE "${FOREIGN}" "${files}/colony.exe")
  set(expected "colony\\.exe imports libstdc\\+\\+-6\\.dll, which is not part of Windows")
else()
  message(FATAL_ERROR "expect_failure.cmake: unknown CASE ${CASE}")
endif()
string(JOIN "" expected ${expected})

pack()
execute_process(COMMAND ${CMAKE_COMMAND} -DZIP=${zip} -DSYSTEM=${system} -DVERSION=${version}
                        -DSOURCE=${SOURCE} -DWORK=${WORK}/unpacked
                        -P ${CMAKE_CURRENT_LIST_DIR}/check_package.cmake
                RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(REGEX REPLACE "\n *" " " said "${err}")
if(code EQUAL 0)
  message(FATAL_ERROR "${CASE}: the check passed a broken package:\n${out}${err}")
endif()
if(NOT said MATCHES "${expected}")
  message(FATAL_ERROR "${CASE}: the check failed, but did not say [${expected}]:\n${out}${err}")
endif()
message(STATUS "${CASE}: refused, as it must be:\n${err}")
