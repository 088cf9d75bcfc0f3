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

# ansi_code_page(VAR): the Windows system's ANSI code page (1251, 1252, ...)
# as its registry says, into VAR; empty natively, where there is none.
function(ansi_code_page var)
  set(page "")
  if(EMULATOR)
    execute_process(COMMAND ${EMULATOR} reg query
                            "HKLM\\System\\CurrentControlSet\\Control\\Nls\\CodePage" /v ACP
                    OUTPUT_VARIABLE acp)
    if(acp MATCHES "REG_SZ +([0-9]+)")
      set(page "${CMAKE_MATCH_1}")
    endif()
  endif()
  set(${var} "${page}" PARENT_SCOPE)
endfunction()

# needs_code_page(PAGE NATIVE_WHY WHY): ends the case as skipped unless it
# runs under Wine with ANSI code page PAGE: natively saying NATIVE_WHY,
# under another code page "WHY; this system has <its page>".
macro(needs_code_page needed native_why why)
  if(NOT EMULATOR)
    message("colony-test-skipped: ${native_why}")
    return()
  endif()
  ansi_code_page(system_page)
  if(NOT system_page STREQUAL "${needed}")
    message("colony-test-skipped: ${why}; this system has ${system_page}")
    return()
  endif()
endmacro()

# patience_factor(VAR): the whole number in COLONY_PATIENCE_FACTOR, by which
# a slow machine stretches the waits (as tests/e2e/driver.h's
# PatienceFactor), into VAR; 1 when unset or not a whole number above 0.
function(patience_factor var)
  set(factor 1)
  if("$ENV{COLONY_PATIENCE_FACTOR}" MATCHES "^[1-9][0-9]*$")
    set(factor $ENV{COLONY_PATIENCE_FACTOR})
  endif()
  set(${var} ${factor} PARENT_SCOPE)
endfunction()

# The stand-ins' log (tests/fixtures/standin_log.h): log_standins() has
# every stand-in started from then on append its events to STANDIN_LOG, one
# "<stand-in> <pid> <event>" a line.
set(STANDIN_LOG "${WORK}/standin.log")
macro(log_standins)
  set(ENV{COLONY_STANDIN_LOG} "${STANDIN_LOG}")
endmacro()

# standin_log(VAR [WHO]): the log so far, one line a list entry, without its
# CR; with WHO (game, launcher, editor) only that stand-in's lines, its name
# taken off: "<pid> <event>". Empty before anything logged.
function(standin_log var)
  set(events "")
  if(EXISTS "${STANDIN_LOG}")
    file(STRINGS "${STANDIN_LOG}" lines ENCODING UTF-8)
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "\r$" "" line "${line}")
      if(ARGC EQUAL 1)
        list(APPEND events "${line}")
      elseif(line MATCHES "^${ARGV1} (.*)$")
        list(APPEND events "${CMAKE_MATCH_1}")
      endif()
    endforeach()
  endif()
  set(${var} "${events}" PARENT_SCOPE)
endfunction()

# run(CODE ARGS...): runs colony with ARGS, expecting exit status CODE; its
# output lands in out and err. STDOUT_TO file sends the output there instead.
# HOLDING FILE none|read: while another program (FILE_HOLDER, Windows only)
# holds FILE open as a game holds its colony, sharing nothing or reading.
# WITHIN seconds: colony is ended, and the test fails, when it runs longer.
# SHELL line: run inside the shell line, where @ stands for the command.
# Under Wine colony runs through tools/wine-run --says-why, which makes a
# run that Wine failed once more; its word on that, like file-holder's
# (tests/support/process_start_win32.h), is shown here, not compared with
# what colony wrote.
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
    set(cmd ${EMULATOR} --says-why ${cmd})
  endif()
  if(opt_SHELL)  # a shell line around the command, with @ standing for it
    string(REPLACE ";" " " quoted "${cmd}")
    string(REPLACE "@" "${quoted}" line "${opt_SHELL}")
    set(cmd sh -c "${line}")
  endif()
  # Both outputs go through files: a game started by colony run inherits
  # the error output under Wine (which keeps it for its own messages), and a
  # pipe would not end before the game does; tools/wine-run holds back an
  # output that goes to a file until the run that counts.
  set(out_file "${WORK}/colony-stdout.txt")
  if(opt_STDOUT_TO)
    set(out_file "${opt_STDOUT_TO}")
  endif()
  set(err_file "${WORK}/colony-stderr.txt")
  execute_process(COMMAND ${cmd} WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE code
                  OUTPUT_FILE "${out_file}" ERROR_FILE "${err_file}" ${limit})
  set(out "")
  if(NOT opt_STDOUT_TO)
    file(READ "${out_file}" out)
    file(REMOVE "${out_file}")
  endif()
  file(READ "${err_file}" err)
  file(REMOVE "${err_file}")
  while(err MATCHES "(process start|wine-run): [^\n]*once more[^\n]*\n")
    message(STATUS "colony ${ARGN}: ${CMAKE_MATCH_0}")
    string(REPLACE "${CMAKE_MATCH_0}" "" err "${err}")
  endwhile()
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
