# Run by CPack after it has made the package (CPACK_POST_BUILD_SCRIPTS, see
# Package.cmake), before it copies it into the package folder and writes
# its checksum: makes the ZIP again from the same staged files, so that one
# commit gives the same bytes wherever, whenever and by whomever it is
# packed. CPack's own ZIP (CMake 3.25) takes the entries in the order the
# folder lists them, the owner and group of the files that packed them and
# their modes as the umask left them. Here:
#
#   - the entries in the byte order of their names, files only;
#   - mode 755 for what its owner may run (the programs), 644 for the rest;
#   - every entry's time CPACK_COLONY_SOURCE_DATE_EPOCH, the time of the
#     last commit (see Reproducible.cmake), as the DOS time of UTC;
#   - no owner, group or further times (Info-ZIP's zip -X), which the ZIP's
#     users, Explorer and unzip, do without.
#
# The same names, files and contents as CPack's ZIP, each compressed by
# deflate as before.
cmake_minimum_required(VERSION 3.25)

foreach(v CPACK_PACKAGE_FILES CPACK_TEMPORARY_DIRECTORY CPACK_COLONY_SOURCE_DATE_EPOCH)
  if(NOT DEFINED ${v} OR "${${v}}" STREQUAL "")
    message(FATAL_ERROR "reproducible_zip.cmake: ${v} is not set (run by CPack as a post-build script)")
  endif()
endforeach()
list(LENGTH CPACK_PACKAGE_FILES n)
if(NOT n EQUAL 1 OR NOT CPACK_PACKAGE_FILES MATCHES "\\.zip$")
  message(FATAL_ERROR "reproducible_zip.cmake: one ZIP expected, CPack made [${CPACK_PACKAGE_FILES}]")
endif()
find_program(colony_zip zip)
if(NOT colony_zip)
  message(FATAL_ERROR "The release ZIP is made with Info-ZIP's zip, which is not installed "
                      "(Debian: apt-get install zip)")
endif()

set(package "${CPACK_PACKAGE_FILES}")
set(staged "${CPACK_TEMPORARY_DIRECTORY}")
set(epoch "${CPACK_COLONY_SOURCE_DATE_EPOCH}")

file(GLOB_RECURSE entries RELATIVE "${staged}" LIST_DIRECTORIES false "${staged}/*")
if(NOT entries)
  message(FATAL_ERROR "reproducible_zip.cmake: nothing staged in ${staged}")
endif()
list(SORT entries COMPARE STRING CASE SENSITIVE ORDER ASCENDING)

foreach(entry IN LISTS entries)
  set(path "${staged}/${entry}")
  file(SIZE "${path}" size)  # fails on what is no regular file
  execute_process(COMMAND test -x "${path}" RESULT_VARIABLE not_executable)
  if(not_executable EQUAL 0)
    file(CHMOD "${path}" FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
         GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  else()
    file(CHMOD "${path}" FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  endif()
endforeach()

# zip writes an entry's time as the local DOS time of its file's time.
set(ENV{TZ} UTC0)
execute_process(COMMAND touch -h -d "@${epoch}" -- ${entries} WORKING_DIRECTORY "${staged}"
                COMMAND_ERROR_IS_FATAL ANY)

# Written beside and renamed, so that a failed run leaves no half ZIP for
# CPack to copy.
file(REMOVE "${package}.part")
execute_process(COMMAND "${colony_zip}" -X -D -nw -q "${package}.part" ${entries}
                WORKING_DIRECTORY "${staged}" RESULT_VARIABLE code)
if(NOT code EQUAL 0)
  file(REMOVE "${package}.part")
  message(FATAL_ERROR "zip failed (${code}) making ${package}")
endif()
file(RENAME "${package}.part" "${package}")
list(JOIN entries ", " listed)
message(STATUS "Reproducible ZIP: ${listed}, dated ${epoch}")
