include(${CMAKE_CURRENT_LIST_DIR}/../lib.cmake NO_POLICY_SCOPE)

# A glue interrupted while it writes: nothing is left beside the colony,
# the earlier colony stays, and the process ends as the signal ends it. A
# module of 3 GB (sparse: it takes no room) keeps the glue writing.
file(WRITE "${WORK}/A.txm" "a1\r\n")
execute_process(COMMAND truncate -s 3G "${WORK}/big.txm" RESULT_VARIABLE truncated)
expect_eq("a sparse module of 3 GB" "${truncated}" "0")
write_project("${WORK}/army.txp" "e.col" "g.exe" "Far.lnk" A.txm big.txm)
file(WRITE "${WORK}/army.txc" "earlier colony")
set(command ${COLONY} glue army.txp)
if(EMULATOR)
  # Wine turns no signal into Ctrl+C for a program without a console:
  # Interruptions.* of the unit tests end colony.exe with Ctrl+C and
  # TerminateProcess. Killed, its process leaves nothing all the same
  # (and Wine tells the one that started it of an exit with status 0).
  set(command ${EMULATOR} ${command})
  set(signals "KILL|")
else()
  set(signals "INT|130" "TERM|143" "HUP|129" "KILL|137")
endif()
# nothing_left(WHEN): the folder as it was, the earlier colony whole.
function(nothing_left when)
  file(GLOB names RELATIVE "${WORK}" "${WORK}/*")
  list(SORT names)
  expect_eq("nothing left ${when}" "${names}" "A.txm;army.txc;army.txp;big.txm")
  file(READ "${WORK}/army.txc" colony)
  expect_eq("the earlier colony kept ${when}" "${colony}" "earlier colony")
endfunction()
foreach(pair IN LISTS signals)
  string(REPLACE "|" ";" pair "${pair}")
  list(GET pair 0 signal)
  list(GET pair 1 status)
  if(status STREQUAL "")
    set(status "[0-9]+")
  endif()
  execute_process(COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/../interrupt_glue.sh" ${signal} ${command}
                  WORKING_DIRECTORY "${WORK}" OUTPUT_VARIABLE ended)
  expect_match("glue ended by SIG${signal}" "${ended}" "^status ${status}\n$")
  nothing_left("after SIG${signal}")
endforeach()
if(NOT EMULATOR)
  # Beyond the file size limit a write fails like any other: one line,
  # exit 1, rather than the end by SIGXFSZ.
  run(1 glue army.txp SHELL "ulimit -f 1024 && @")
  expect_eq("beyond the file size limit" "${err}"
            "colony: Не удалось записать колонию army.txc: файл слишком велик\n")
  nothing_left("beyond the file size limit")
endif()
