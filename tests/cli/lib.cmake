# What every case of the colony command-line tests (cases/*.cmake, one
# script each, see CMakeLists.txt here) begins with:
#   include(${CMAKE_CURRENT_LIST_DIR}/../lib.cmake NO_POLICY_SCOPE)
# It gives the case an empty WORK folder to run colony in, and the helpers
# below. Given by CMakeLists.txt: COLONY, EMULATOR (tools/wine-run for the
# Windows builds, empty natively), GAME_STANDIN, LAUNCHER_STANDIN,
# FILE_HOLDER and EDITOR_STANDIN (Windows only), VERSION, DATA (tests/data),
# WORK, SANITIZED.
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

# run(CODE ARGS...): runs colony with ARGS, expecting exit status CODE; its
# output lands in out and err. STDOUT_TO file sends the output there instead.
# HOLDING FILE none|read: while another program (FILE_HOLDER, Windows only)
# holds FILE open as a game holds its colony, sharing nothing or reading.
# WITHIN seconds: colony is ended, and the test fails, when it runs longer.
function(run expected_code)
  cmake_parse_arguments(PARSE_ARGV 1 opt "" "STDOUT_TO;SHELL;WITHIN" "HOLDING")
  set(limit "")
  if(opt_WITHIN)
    set(limit TIMEOUT ${opt_WITHIN})
  endif()
  set(cmd ${COLONY} ${opt_UNPARSED_ARGUMENTS})
  if(opt_HOLDING)
    set(cmd ${FILE_HOLDER} ${opt_HOLDING} -- ${cmd})
  endif()
  if(EMULATOR)
    set(cmd ${EMULATOR} ${cmd})
  endif()
  if(opt_SHELL)  # a shell line around the command, with @ standing for it
    string(REPLACE ";" " " quoted "${cmd}")
    string(REPLACE "@" "${quoted}" line "${opt_SHELL}")
    set(cmd sh -c "${line}")
  endif()
  # The error output goes through a file: a game started by colony run
  # inherits it under Wine (which keeps it for its own messages), and a
  # pipe would not end before the game does.
  set(err_file "${WORK}/colony-stderr.txt")
  # Wine itself was seen, rarely, to fail a run: at the start, ending it
  # with status 1 and no output at all (colony never fails without a word),
  # and as it ended, with glibc's "Inconsistency detected by ld.so" and
  # status 127. Such a run is made once more, and says so.
  foreach(attempt 1 2)
    if(opt_STDOUT_TO)
      execute_process(COMMAND ${cmd} WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE code
                      OUTPUT_FILE "${opt_STDOUT_TO}" ERROR_FILE "${err_file}" ${limit})
      set(out "")
    else()
      execute_process(COMMAND ${cmd} WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE code
                      OUTPUT_VARIABLE out ERROR_FILE "${err_file}" ${limit})
    endif()
    file(READ "${err_file}" err)
    file(REMOVE "${err_file}")
    # file-holder starts colony once more when Wine failed the start itself
    # (tests/support/process_start_win32.h); its word on that is shown
    # here, not compared with what colony wrote.
    string(REGEX MATCH "process start: [^\n]*once more\r?\n" retried "${err}")
    if(retried)
      message(STATUS "colony ${ARGN}: ${retried}")
      string(REPLACE "${retried}" "" err "${err}")
    endif()
    # A run ended for taking too long is not Wine's fault.
    if(code EQUAL expected_code OR NOT EMULATOR OR attempt EQUAL 2 OR code MATCHES "timeout")
      break()
    elseif("${out}${err}" STREQUAL "")
      message(STATUS "colony ${ARGN}: exit ${code} with no output at all under Wine; once more")
    elseif(err MATCHES "(^|\n)Inconsistency detected by ld\\.so")
      message(STATUS "colony ${ARGN}: exit ${code}, glibc's loader failing inside Wine; once more")
    else()
      break()
    endif()
  endforeach()
  string(REPLACE "\r\n" "\n" out "${out}")
  string(REPLACE "\r\n" "\n" err "${err}")
  set(out "${out}" PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
  if(NOT code EQUAL expected_code)
    message(FATAL_ERROR "colony ${ARGN}: exit ${code}, expected ${expected_code}\nstdout: ${out}\nstderr: ${err}")
  endif()
endfunction()

function(expect_eq what actual expected)
  if(NOT actual STREQUAL expected)
    message(FATAL_ERROR "${what}:\n  got:      [${actual}]\n  expected: [${expected}]")
  endif()
endfunction()

function(expect_match what actual regex)
  if(NOT actual MATCHES "${regex}")
    message(FATAL_ERROR "${what}: [${actual}] does not match [${regex}]")
  endif()
endfunction()

# A project (tests/data/two-modules.txp) whose modules lie beside it under
# relative paths: A.txm with 3 CR LF lines, "B module.txm" with 5.
function(make_project name)
  set(a "")
  foreach(i 1 2 3)
    string(APPEND a "a${i}\r\n")
  endforeach()
  set(b "")
  foreach(i 1 2 3 4 5)
    string(APPEND b "b${i}\r\n")
  endforeach()
  file(WRITE "${WORK}/A.txm" "${a}")
  file(WRITE "${WORK}/B module.txm" "${b}")
  file(COPY_FILE "${DATA}/two-modules.txp" "${WORK}/${name}")
endfunction()

# write_project(FILE OPPONENT GAME EDITOR MODULE...): a project file, in the
# format's bytes, with the window at 100,50 and 326 x 480. The texts go in as
# their bytes; with CP1251 set in the caller, in code page 1251, as the
# program writes them on a Russian system.
function(write_project file opponent game editor)
  set(hex "")
  foreach(n 480 326 100 50)
    int32_hex(hex ${n})
  endforeach()
  foreach(text "${opponent}" "${game}" "${editor}")
    string_hex(hex "${text}")
  endforeach()
  list(LENGTH ARGN count)
  if(count GREATER 0)
    int32_hex(hex ${count})
    foreach(module IN LISTS ARGN)
      string_hex(hex "${module}")
    endforeach()
  endif()
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "\\\\x\\1" escaped "${hex}")
  execute_process(COMMAND printf "${escaped}" OUTPUT_FILE "${file}" RESULT_VARIABLE written)
  if(NOT written EQUAL 0)
    message(FATAL_ERROR "cannot write ${file}")
  endif()
endfunction()

macro(int32_hex var n)
  foreach(shift 0 8 16 24)
    math(EXPR byte "(${n} >> ${shift}) & 255" OUTPUT_FORMAT HEXADECIMAL)
    string(REGEX REPLACE "^0x(.)$" "0\\1" byte "${byte}")
    string(REGEX REPLACE "^0x" "" byte "${byte}")
    string(APPEND ${var} "${byte}")
  endforeach()
endmacro()

# A function, not a macro: a text with backslashes must reach file() as it is.
function(string_hex var text)
  if(CP1251)
    file(WRITE "${WORK}/text.utf8" "${text}")
    execute_process(COMMAND iconv -f UTF-8 -t CP1251 "${WORK}/text.utf8"
                    OUTPUT_FILE "${WORK}/text.cp1251" RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "iconv cannot put [${text}] into code page 1251")
    endif()
    file(READ "${WORK}/text.cp1251" text_hex HEX)
    file(REMOVE "${WORK}/text.utf8" "${WORK}/text.cp1251")
  else()
    string(HEX "${text}" text_hex)
  endif()
  string(LENGTH "${text_hex}" text_digits)
  math(EXPR text_bytes "${text_digits} / 2")
  set(field "")
  int32_hex(field ${text_bytes})
  set(${var} "${${var}}${field}${text_hex}" PARENT_SCOPE)
endfunction()
