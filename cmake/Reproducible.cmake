# Reproducible release builds (COLONY_REPRODUCIBLE, set by the release
# presets): one commit gives the same program bytes and the same ZIP
# wherever and whenever it is built, so that anyone can check a download by
# building its tag. What would differ from one build to the next:
#
#   - the time of the build, in each program's PE header: the linker takes
#     SOURCE_DATE_EPOCH instead (binutils' ld does when it is set), the
#     time of the last commit;
#   - the folders of the source and the build, which __FILE__ and debug
#     information would carry: mapped to "." and "build";
#   - the files' times, order, owners and modes in the ZIP: see
#     reproducible_zip.cmake, run by CPack.
#
# The resources need nothing: windres writes 0 for the resource
# directory's time, the VERSIONINFO has no file date, and the manifest holds
# only the version.
#
# Sets colony_source_date_epoch: SOURCE_DATE_EPOCH from the environment when
# it is set; else the committer time of the source tree's HEAD; else, when
# the source is no git checkout of its own (an unpacked archive), 1980-01-01
# 00:00:00 UTC, the earliest time a ZIP entry can hold, with a message that
# says so.

set(colony_epoch_fallback 315532800)  # 1980-01-01 00:00:00 UTC

if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(colony_source_date_epoch "$ENV{SOURCE_DATE_EPOCH}")
  if(NOT colony_source_date_epoch MATCHES "^[0-9]+$")
    message(FATAL_ERROR "SOURCE_DATE_EPOCH is \"${colony_source_date_epoch}\", not a number of seconds")
  endif()
  set(colony_epoch_from "SOURCE_DATE_EPOCH")
else()
  set(colony_epoch_from "")
  find_package(Git QUIET)
  if(GIT_EXECUTABLE)
    # Only the source tree's own repository counts: a copy unpacked inside
    # some other checkout must not take that checkout's time.
    execute_process(COMMAND "${GIT_EXECUTABLE}" rev-parse --show-toplevel
                    WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}"
                    OUTPUT_VARIABLE top OUTPUT_STRIP_TRAILING_WHITESPACE
                    RESULT_VARIABLE code ERROR_VARIABLE git_error ERROR_STRIP_TRAILING_WHITESPACE)
    if(code EQUAL 0)
      file(REAL_PATH "${top}" top)
      file(REAL_PATH "${PROJECT_SOURCE_DIR}" source)
      if(top STREQUAL source)
        execute_process(COMMAND "${GIT_EXECUTABLE}" log -1 --format=%ct
                        WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}"
                        OUTPUT_VARIABLE colony_source_date_epoch OUTPUT_STRIP_TRAILING_WHITESPACE
                        RESULT_VARIABLE code ERROR_VARIABLE git_error ERROR_STRIP_TRAILING_WHITESPACE)
        if(code EQUAL 0 AND colony_source_date_epoch MATCHES "^[0-9]+$")
          set(colony_epoch_from "the last commit")
        endif()
      else()
        set(git_error "the source is not a git checkout of its own (git's top level is ${top})")
      endif()
    endif()
  else()
    set(git_error "git is not installed")
  endif()
  if(NOT colony_epoch_from)
    set(colony_source_date_epoch ${colony_epoch_fallback})
    set(colony_epoch_from "the fallback, 1980-01-01 00:00:00 UTC")
    message(WARNING "No time of the last commit (${git_error}): the release's time stamps are "
                    "1980-01-01 00:00:00 UTC. A build from git, or with SOURCE_DATE_EPOCH set to "
                    "the commit's time (git log -1 --format=%ct), gives other bytes.")
  endif()
endif()
if(colony_source_date_epoch LESS colony_epoch_fallback)
  message(FATAL_ERROR "SOURCE_DATE_EPOCH ${colony_source_date_epoch} is before 1980, which a ZIP "
                      "cannot hold")
endif()
message(STATUS "Reproducible build: time stamps ${colony_source_date_epoch}, from ${colony_epoch_from}")

# Paths as the source tree and the build tree name them, in whatever folder
# they stand; the build folder (last, so that it wins inside the source
# folder) as "build".
add_compile_options("$<$<COMPILE_LANGUAGE:C,CXX>:-ffile-prefix-map=${PROJECT_SOURCE_DIR}=.>"
                    "$<$<COMPILE_LANGUAGE:C,CXX>:-ffile-prefix-map=${PROJECT_BINARY_DIR}=build>")

# The linker writes SOURCE_DATE_EPOCH into the PE header instead of the time
# of the link: the epoch found here, whatever the build's environment holds.
foreach(lang C CXX)
  list(PREPEND CMAKE_${lang}_LINKER_LAUNCHER "${CMAKE_COMMAND}" -E env
       "SOURCE_DATE_EPOCH=${colony_source_date_epoch}")
endforeach()
