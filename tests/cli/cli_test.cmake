# One case of the colony command-line tests; see CMakeLists.txt here.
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

if(CASE STREQUAL "show")
  file(COPY "${DATA}/golden-58.txp" DESTINATION "${WORK}")
  run(0 show golden-58.txp)
  expect_eq("show" "${out}" "Проект: golden-58.txp
Окно: высота 480, ширина 326, слева 100, сверху 50
Колония-противник: e.col
Игра: g.exe
Редактор: Far.lnk
Модули: 1
  1. a.txm
")
elseif(CASE STREQUAL "glue")
  make_project(army.txp)
  file(WRITE "${WORK}/army.txc" "stale colony")
  run(0 glue army.txp)
  expect_eq("glue prints the colony path" "${out}" "army.txc\n")
  file(READ "${WORK}/army.txc" colony HEX)
  expect_eq("glued bytes" "${colony}"
            "61310d0a61320d0a61330d0a62310d0a62320d0a62330d0a62340d0a62350d0a")
elseif(CASE STREQUAL "locate")
  make_project(army.txp)
  run(0 glue army.txp)
  foreach(pair "4|B module.txm:1" "3|A.txm:3" "8|B module.txm:5" "$3|A.txm:3" "0x8|B module.txm:5" "  +5|B module.txm:2")
    string(REPLACE "|" ";" pair "${pair}")
    list(GET pair 0 line)
    list(GET pair 1 expected)
    run(0 locate army.txp "${line}")
    expect_eq("locate ${line}" "${out}" "${expected}\n")
    expect_eq("locate ${line}: no warning right after gluing" "${err}" "")
  endforeach()
  run(1 locate army.txp 9)
  expect_eq("line past the end" "${err}" "colony: Строка 9 не найдена: в колонии 8 строк\n")
  file(WRITE "${WORK}/B module.txm" "b1\r\n")
  run(0 glue army.txp)
  run(1 locate army.txp 5)
  expect_eq("line past the end, one line less" "${err}" "colony: Строка 5 не найдена: в колонии 4 строки\n")
  run(1 locate army.txp 0)
  expect_eq("line 0" "${err}" "colony: Строка 0 не найдена: строки нумеруются с 1\n")
  run(2 locate army.txp 12a)
  expect_match("invalid number" "${err}" "^colony: '12a' is not a valid integer value\\.\n")
elseif(CASE STREQUAL "follow")
  # The line the game reported, followed from the colony glued into the
  # modules as they are now, in a player's evening: modules A, B and C of
  # five lines glued, then changed. A line found unchanged is printed where
  # it is, with one line on stderr when it moved; one edited or deleted is
  # printed where it went, after what the window would ask; one that is
  # nowhere is an error.
  function(abc)
    foreach(name a b c)
      set(text "")
      foreach(i 1 2 3 4 5)
        string(APPEND text "${name}${i}\r\n")
      endforeach()
      string(TOUPPER "${name}" upper)
      file(WRITE "${WORK}/${upper}.txm" "${text}")
    endforeach()
    write_project("${WORK}/army.txp" "e.col" "g.exe" "Far.lnk" A.txm B.txm C.txm)
    run(0 glue army.txp)
  endfunction()
  set(moved "colony: строка")
  set(changed "изменён после склейки")
  foreach(row
      "two lines added at the top of B|B.txm|x1,x2,b1,b2,b3,b4,b5|A.txm,B.txm,C.txm|8|0|B.txm:5|${moved} 8 колонии сдвинулась на строку 10 (B.txm:5): модуль B.txm ${changed}"
      "the first line of A deleted|A.txm|a2,a3,a4,a5|A.txm,B.txm,C.txm|12|0|C.txm:2|${moved} 12 колонии сдвинулась на строку 11 (C.txm:2): модуль A.txm ${changed}"
      "the list reordered to B, A, C|||B.txm,A.txm,C.txm|2|0|A.txm:2|${moved} 2 колонии сдвинулась на строку 7 (A.txm:2): модуль B.txm ${changed}"
      "module D added in front|D.txm|d1,d2,d3,d4,d5|D.txm,A.txm,B.txm,C.txm|3|0|A.txm:3|${moved} 3 колонии сдвинулась на строку 8 (A.txm:3): модуль D.txm ${changed}"
      "C removed from the list|||A.txm,B.txm|12|1||colony: Строка 12 не найдена: после склейки её нет ни в одном модуле проекта, перед ней была строка 5 модуля B.txm"
      "a same-length edit in C, a line past the end|C.txm|c1,c2,cX,c4,c5|A.txm,B.txm,C.txm|16|1||colony: Строка 16 не найдена: в колонии 15 строк%SC% модуль C.txm ${changed}"
      "A shortened, a line after it|A.txm|a1,a2,a3|A.txm,B.txm,C.txm|8|0|B.txm:3|${moved} 8 колонии сдвинулась на строку 6 (B.txm:3): модуль A.txm ${changed}"
      "the line itself edited|B.txm|b1,b2,bee,b4,b5|A.txm,B.txm,C.txm|8|0|B.txm:3|colony: внимание: строка 8 колонии изменена после склейки: теперь это строка 3 модуля B.txm"
      "the line deleted|B.txm|b1,b2,b4,b5|A.txm,B.txm,C.txm|8|0|B.txm:3|colony: внимание: строка 8 колонии удалена после склейки из модуля B.txm: следующая за ней теперь его строка 3"
      "nothing changed|||A.txm,B.txm,C.txm|8|0|B.txm:3|"
      "a change after the line only|C.txm|c1|A.txm,B.txm,C.txm|8|0|B.txm:3|")
    # Lists within a row are written with "," and a ";" of the words as %SC%:
    # the row's fields are a ";"-list themselves.
    string(REPLACE "|" ";" fields "${row}")
    list(GET fields 0 what)
    list(GET fields 1 module)
    list(GET fields 2 lines)
    list(GET fields 3 list)
    list(GET fields 4 line)
    list(GET fields 5 code)
    list(GET fields 6 answer)
    list(GET fields 7 said)
    string(REPLACE "," ";" lines "${lines}")
    string(REPLACE "," ";" list "${list}")
    string(REPLACE "%SC%" ";" said "${said}")
    abc()
    if(module)
      set(text "")
      foreach(l IN LISTS lines)
        string(APPEND text "${l}\r\n")
      endforeach()
      file(WRITE "${WORK}/${module}" "${text}")
    endif()
    write_project("${WORK}/army.txp" "e.col" "g.exe" "Far.lnk" ${list})
    run(${code} locate army.txp ${line})
    if(answer)
      set(answer "${answer}\n")
    endif()
    if(said)
      set(said "${said}\n")
    endif()
    expect_eq("${what}: the answer" "${out}" "${answer}")
    expect_eq("${what}: said" "${err}" "${said}")
  endforeach()

  # The player's loop, three times: glue, look up, mend B (a line at its
  # top), look up again; the line follows each mend, each glue starts over.
  abc()
  set(b "b1\r\nb2\r\nb3\r\nb4\r\nb5\r\n")
  foreach(pass 1 2 3)
    file(WRITE "${WORK}/B.txm" "${b}")
    run(0 glue army.txp)
    math(EXPR last "10 + ${pass} - 1")
    math(EXPR local "5 + ${pass} - 1")
    run(0 locate army.txp ${last})
    expect_eq("pass ${pass}, right after gluing" "${out}${err}" "B.txm:${local}\n")
    # Times do not count: a module dated in the future, bytes the same.
    execute_process(COMMAND touch -d "2099-01-01 12:00" "${WORK}/A.txm" "${WORK}/B.txm")
    run(0 locate army.txp ${last})
    expect_eq("pass ${pass}, dated in the future" "${err}" "")
    set(b "mend ${pass}\r\n${b}")
    file(WRITE "${WORK}/B.txm" "${b}")
    math(EXPR now "${last} + 1")
    math(EXPR nowLocal "${local} + 1")
    run(0 locate army.txp ${last})
    expect_eq("pass ${pass}, mended" "${out}" "B.txm:${nowLocal}\n")
    expect_eq("pass ${pass}, mended: from where" "${err}"
              "${moved} ${last} колонии сдвинулась на строку ${now} (B.txm:${nowLocal}): модуль B.txm ${changed}\n")
    run(0 locate army.txp 3)
    expect_eq("pass ${pass}, a line before the mend" "${out}${err}" "A.txm:3\n")
  endforeach()

  # No colony: the modules count the line, and that is said; nothing found,
  # the cause twice, as ever.
  file(REMOVE "${WORK}/army.txc")
  set(warn_tail ", номер строки мог устареть\n")
  run(0 locate army.txp 1)
  expect_eq("no colony, still answered" "${out}" "A.txm:1\n")
  expect_eq("no colony" "${err}" "colony: внимание: колонии army.txc нет${warn_tail}")
  run(1 locate army.txp 99)
  expect_eq("no colony, not found" "${err}"
            "colony: внимание: колонии army.txc нет${warn_tail}colony: Строка 99 не найдена: колонии army.txc нет\n")
elseif(CASE STREQUAL "edit" AND NOT EMULATOR)
  make_project(army.txp)
  run(0 glue army.txp)
  run(2 edit army.txp 4)
  expect_eq("edit needs Windows" "${err}" "colony: команда edit запускает редактор и работает только в Windows\n")
  expect_eq("nothing printed" "${out}" "")
elseif(CASE STREQUAL "edit")
  # colony edit follows the line as locate does, says the same on stderr,
  # and starts the project's editor at it: each editor in its own way,
  # told by its program's name (here the editor stand-in under the real
  # programs' names), every other program as Far.
  make_project(army.txp)
  run(0 glue army.txp)
  file(WRITE "${WORK}/B module.txm" "new 1\r\nnew 2\r\nb1\r\nb2\r\nb3\r\nb4\r\nb5\r\n")
  set(log "${WORK}/standin.log")
  set(ENV{COLONY_STANDIN_LOG} "${log}")
  set(polls 100)
  if("$ENV{COLONY_PATIENCE_FACTOR}" MATCHES "^[1-9][0-9]*$")
    math(EXPR polls "100 * $ENV{COLONY_PATIENCE_FACTOR}")
  endif()
  # editor_events(VAR): the editor stand-ins' log so far, "<pid> <event>".
  function(editor_events var)
    set(events "")
    if(EXISTS "${log}")
      file(STRINGS "${log}" lines ENCODING UTF-8)
      foreach(line IN LISTS lines)
        string(REGEX REPLACE "\r$" "" line "${line}")
        if(line MATCHES "^editor (.*)$")
          list(APPEND events "${CMAKE_MATCH_1}")
        endif()
      endforeach()
    endif()
    set(${var} "${events}" PARENT_SCOPE)
  endfunction()
  # next_editor(VAR): waits (bounded, times COLONY_PATIENCE_FACTOR) for one
  # more editor to have ended than before, and gives its arguments.
  set(editors_seen 0)
  function(next_editor var)
    foreach(i RANGE ${polls})
      editor_events(events)
      list(FILTER events INCLUDE REGEX "^[0-9]+ exit$")
      list(LENGTH events ended)
      if(ended GREATER editors_seen)
        break()
      endif()
      execute_process(COMMAND sleep 0.1)
    endforeach()
    if(NOT ended GREATER editors_seen)
      message(FATAL_ERROR "no editor ended within the wait")
    endif()
    list(GET events ${editors_seen} pid)
    string(REGEX REPLACE " exit$" "" pid "${pid}")
    editor_events(events)
    set(args "")
    foreach(event IN LISTS events)
      if(event MATCHES "^${pid} arg ([1-9][0-9]*) (.*)$")
        list(APPEND args "${CMAKE_MATCH_2}")
      endif()
    endforeach()
    set(editors_seen ${ended} PARENT_SCOPE)
    set(${var} "${args}" PARENT_SCOPE)
  endfunction()

  file(MAKE_DIRECTORY "${WORK}/editors")
  # Line 6 of the colony was B's line 3; two lines came before it since.
  set(said "colony: строка 6 колонии сдвинулась на строку 8 (B module.txm:5): модуль B module.txm изменён после склейки\n")
  foreach(row
      "Far.exe|/e5,B module.txm"
      "notepad++.exe|-n5,B module.txm"
      "Notepad2.exe|/g,5,B module.txm"
      "Notepad3.exe|/g,5,B module.txm"
      "Notepad4.exe|/g,5,B module.txm"
      "Code.exe|-g,B module.txm:5"
      "sublime_text.exe|B module.txm:5"
      "vim.exe|+5,B module.txm"
      "gvim.exe|+5,B module.txm"
      "emacs.exe|+5,B module.txm"
      "runemacs.exe|+5,B module.txm"
      "kate.exe|-l,5,B module.txm"
      "notepad.exe|B module.txm"
      "editor-standin.exe|/e5,B module.txm")
    string(REPLACE "|" ";" fields "${row}")
    list(GET fields 0 program)
    list(GET fields 1 expected)
    string(REPLACE "," ";" expected "${expected}")
    file(COPY_FILE "${EDITOR_STANDIN}" "${WORK}/editors/${program}")
    write_project("${WORK}/army.txp" "e.col" "g.exe" "editors\\${program}" A.txm "B module.txm")
    run(0 edit army.txp 6)
    expect_eq("${program}: the place printed" "${out}" "B module.txm:5\n")
    expect_eq("${program}: said" "${err}" "${said}")
    next_editor(args)
    expect_eq("${program}: its arguments" "${args}" "${expected}")
  endforeach()

  # What the window would ask is said, and the editor started all the same.
  file(WRITE "${WORK}/B module.txm" "new 1\r\nnew 2\r\nb1\r\nbee\r\nb3\r\nb4\r\nb5\r\n")
  run(0 edit army.txp 5)
  expect_eq("edited: the place" "${out}" "B module.txm:4\n")
  expect_eq("edited: the question, told" "${err}"
            "colony: внимание: строка 5 колонии изменена после склейки: теперь это строка 4 модуля B module.txm\n")
  next_editor(args)
  expect_eq("edited: its arguments" "${args}" "/e4;B module.txm")
  # Nothing to open, or an editor that cannot be started: exit 1, no editor.
  run(1 edit army.txp 99)
  expect_eq("past the end" "${err}" "colony: Строка 99 не найдена: в колонии 8 строк; модуль B module.txm изменён после склейки\n")
  write_project("${WORK}/army.txp" "e.col" "g.exe" "editors\\none.exe" A.txm "B module.txm")
  run(1 edit army.txp 2)
  expect_eq("no editor" "${err}" "colony: Не удалось запустить редактор editors\\none.exe: файл не найден\n")
  expect_eq("no editor: nothing printed" "${out}" "")
  run(2 edit army.txp)
  expect_match("edit without a line" "${err}" "^colony: неверное число аргументов для edit\n")
  run(2 edit army.txp 2x)
  expect_match("edit with no number" "${err}" "^colony: '2x' is not a valid integer value\\.\n")
  editor_events(events)
  list(FILTER events INCLUDE REGEX "^[0-9]+ start$")
  list(LENGTH events started)
  expect_eq("editors started" "${started}" "15")
elseif(CASE STREQUAL "run" AND NOT EMULATOR)
  make_project(army.txp)
  run(2 run army.txp)
  expect_eq("run needs Windows" "${err}" "colony: команда run запускает игру и работает только в Windows\n")
  expect_eq("nothing glued" "${out}" "")
elseif(CASE STREQUAL "run")
  # The game is the stand-in, copied beside the project under a name with a
  # space and named relatively, as the modules and the opponent are.
  make_project(unused.txp)
  file(COPY_FILE "${GAME_STANDIN}" "${WORK}/game standin.exe")
  write_project("${WORK}/my army.txp" "enemy colony.col" "game standin.exe" "Far.lnk" A.txm "B module.txm")
  set(log "${WORK}/standin.log")
  set(ENV{COLONY_STANDIN_LOG} "${log}")

  # standin_events(VAR): the stand-ins' log so far, one "<pid> <event>" a
  # list entry.
  function(standin_events var)
    set(events "")
    if(EXISTS "${log}")
      file(STRINGS "${log}" lines ENCODING UTF-8)
      foreach(line IN LISTS lines)
        string(REGEX REPLACE "\r$" "" line "${line}")
        string(REGEX REPLACE "^game " "" line "${line}")
        list(APPEND events "${line}")
      endforeach()
    endif()
    set(${var} "${events}" PARENT_SCOPE)
  endfunction()
  # wait_for_event(REGEX): polls the log for up to 10 s, times
  # COLONY_PATIENCE_FACTOR on a slow machine (see tests/e2e/driver.h).
  set(polls 100)
  if("$ENV{COLONY_PATIENCE_FACTOR}" MATCHES "^[1-9][0-9]*$")
    math(EXPR polls "100 * $ENV{COLONY_PATIENCE_FACTOR}")
  endif()
  function(wait_for_event regex)
    foreach(i RANGE ${polls})
      standin_events(events)
      list(FILTER events INCLUDE REGEX "${regex}")
      if(events)
        return()
      endif()
      execute_process(COMMAND sleep 0.1)
    endforeach()
    standin_events(events)
    message(FATAL_ERROR "no [${regex}] in the stand-in's log:\n${events}")
  endfunction()

  # The colony goes to the game by its full path, as from the window.
  string(REPLACE "/" "\\" colony_seen "Z:${WORK}/my army.txc")
  run(0 run "my army.txp" --wait 30)
  expect_eq("run prints the glued colony" "${out}" "${colony_seen}\n")
  expect_eq("nothing on stderr" "${err}" "")
  wait_for_event(" maximized ")
  standin_events(events)
  list(GET events 0 first)
  string(REGEX REPLACE " .*" "" pid "${first}")

  # game_pids(VAR): the pids of the games started so far, in order.
  function(game_pids var)
    standin_events(events)
    list(FILTER events INCLUDE REGEX "^[0-9]+ start$")
    list(TRANSFORM events REPLACE " start$" "")
    set(${var} "${events}" PARENT_SCOPE)
  endfunction()
  # expect_one_f2_each(ROUND): every game started so far got F2 once.
  function(expect_one_f2_each round)
    standin_events(events)
    game_pids(pids)
    list(LENGTH pids started)
    expect_eq("games started by run ${round}" "${started}" "${round}")
    foreach(game IN LISTS pids)
      set(keys "${events}")
      list(FILTER keys INCLUDE REGEX "^${game} keydown ")
      list(LENGTH keys count)
      expect_eq("F2s to game ${game} after run ${round}" "${count}" "1")
    endforeach()
  endfunction()
  # The player reads the game's error while it stays open and runs again:
  # each run's own game gets its F2 and is maximised, never an older one.
  expect_one_f2_each(1)
  foreach(round 2 3)
    run(0 run "my army.txp" --wait 30)
    expect_eq("run ${round} prints the glued colony" "${out}" "${colony_seen}\n")
    expect_one_f2_each(${round})
  endforeach()
  game_pids(pids)
  set(close "")
  foreach(game IN LISTS pids)
    list(APPEND close /pid ${game})
  endforeach()
  execute_process(COMMAND ${EMULATOR} taskkill ${close} OUTPUT_QUIET ERROR_QUIET)
  foreach(game IN LISTS pids)
    wait_for_event("^${game} exit ")
  endforeach()
  standin_events(events)
  set(args "")
  set(seen "")
  foreach(event IN LISTS events)
    if(event MATCHES "^${pid} arg ([1-9][0-9]*) (.*)$")
      list(APPEND args "${CMAKE_MATCH_2}")
    elseif(event MATCHES "^${pid} (show|keydown|maximized|exit) (.*)$")
      set(kind "${CMAKE_MATCH_1}")
      set(what "${CMAKE_MATCH_1} ${CMAKE_MATCH_2}")
      # Wine's ShowWindow may size a maximised window twice over.
      if(NOT kind STREQUAL "maximized" OR NOT what IN_LIST seen)
        list(APPEND seen "${what}")
      endif()
    endif()
  endforeach()
  expect_eq("the game's arguments" "${args}" "-comp2;0;${colony_seen};enemy colony.col;0")
  # Started hidden; F2 before the maximise, which shows the window.
  expect_eq("what reached the game" "${seen}"
            "show useshowwindow 1 wShowWindow 0 nCmdShow 0;keydown wparam 0x71 lparam 0x0;maximized zoomed 1 visible 1;exit close")
  file(READ "${WORK}/my army.txc" colony HEX)
  expect_eq("the colony the game got" "${colony}"
            "61310d0a61320d0a61330d0a62310d0a62320d0a62330d0a62340d0a62350d0a")

  # A project named with trailing dots or a space, which Windows opens as
  # "my army.txp": the game gets the colony just glued, the one the window
  # would glue, not an earlier one.
  foreach(typed "my army.txp." "my army.txp.." "my army.txp ")
    file(WRITE "${WORK}/my army.txc" "earlier colony")
    standin_events(earlier)
    run(0 run "${typed}" --wait 30)
    expect_eq("run [${typed}] prints the colony" "${out}" "${colony_seen}\n")
    file(READ "${WORK}/my army.txc" colony HEX)
    expect_eq("run [${typed}]: the colony glued" "${colony}"
              "61310d0a61320d0a61330d0a62310d0a62320d0a62330d0a62340d0a62350d0a")
    standin_events(events)
    list(LENGTH earlier logged)
    list(SUBLIST events ${logged} -1 events)  # the log only grows
    list(FILTER events INCLUDE REGEX "^[0-9]+ arg 3 ")
    list(LENGTH events started)
    expect_eq("run [${typed}]: one game started" "${started}" "1")
    string(REGEX REPLACE " .*" "" pid "${events}")
    expect_eq("run [${typed}]: the game's colony" "${events}" "${pid} arg 3 ${colony_seen}")
    wait_for_event("^${pid} maximized ")
    execute_process(COMMAND ${EMULATOR} taskkill /pid ${pid} OUTPUT_QUIET ERROR_QUIET)
    wait_for_event("^${pid} exit ")
    file(GLOB others "${WORK}/my army.txp?*")
    expect_eq("run [${typed}]: no other colony" "${others}" "")
  endforeach()

  # A game whose window never comes: run gives up after the wait. The game
  # waits at a gate nobody opens, so the wait runs out whatever the speed.
  string(RANDOM LENGTH 16 gate)
  set(ENV{COLONY_STANDIN_GATE} "ColonyGlueCliGate-${gate}")
  run(1 run --wait 1 "my army.txp")
  unset(ENV{COLONY_STANDIN_GATE})
  expect_eq("no window within the wait" "${err}"
            "colony: Не дождались окна игры game standin.exe: за 1 с не появилось окно с заголовком «Garnovex…»\n")
  expect_eq("no answer" "${out}" "")
  wait_for_event("^[0-9]+ gate$")
  standin_events(events)
  list(FILTER events INCLUDE REGEX "^[0-9]+ gate$")
  string(REGEX REPLACE " gate$" "" gated "${events}")
  execute_process(COMMAND ${EMULATOR} taskkill /f /pid ${gated} OUTPUT_QUIET ERROR_QUIET)

  # A game that ends without its window ends the wait, even one without end.
  set(ENV{COLONY_STANDIN_GAME} nowindow)
  run(1 run --wait 0 "my army.txp")
  unset(ENV{COLONY_STANDIN_GAME})
  expect_eq("the game ended without a window" "${err}"
            "colony: Не дождались окна игры game standin.exe: игра завершилась, не открыв окна с заголовком «Garnovex…»\n")
  expect_eq("no answer" "${out}" "")
  wait_for_event(" exit nowindow$")

  # Games that do not read their messages: one that works 8 s after its
  # window comes up, one that never reads them. The wait bounds the whole
  # run: it ends within its 3 s (what Wine adds to start and end colony is
  # allowed for), and says the window did not answer. The busy game, once
  # awake, gets the F2 run sent it, once, and then the maximise. Through an
  # emulator the window may come up only after the 3 s: then run says that
  # no window came.
  set(patience 1)
  if("$ENV{COLONY_PATIENCE_FACTOR}" MATCHES "^[1-9][0-9]*$")
    set(patience $ENV{COLONY_PATIENCE_FACTOR})
  endif()
  math(EXPR within "3 + 3 * ${patience}")
  set(no_answer "colony: Не дождались ответа игры game standin.exe: окно с заголовком «Garnovex…» за 3 с не ответило на F2\n")
  set(no_window "colony: Не дождались окна игры game standin.exe: за 3 с не появилось окно с заголовком «Garnovex…»\n")
  foreach(mode busy hung)
    game_pids(before)
    set(ENV{COLONY_STANDIN_GAME} ${mode})
    run(1 run --wait 3 "my army.txp" WITHIN ${within})
    unset(ENV{COLONY_STANDIN_GAME})
    if(patience GREATER 1 AND err STREQUAL no_window)
      message(STATUS "${mode} game: its window came after the wait")
    else()
      expect_eq("a ${mode} game's window" "${err}" "${no_answer}")
    endif()
    expect_eq("no answer" "${out}" "")
    wait_for_event(" ${mode}$")
    game_pids(after)
    list(REMOVE_ITEM after ${before})
    standin_events(events)
    list(FILTER events INCLUDE REGEX "^${after} (keydown|maximized|awake)")
    expect_eq("${mode} game: nothing reached it while run ran" "${events}" "")
    if(mode STREQUAL "busy" AND err STREQUAL no_answer)
      wait_for_event("^${after} maximized ")
      standin_events(events)
      list(FILTER events INCLUDE REGEX "^${after} (keydown|maximized|awake)")
      list(REMOVE_DUPLICATES events)
      expect_eq("the busy game, awake" "${events}"
                "${after} awake;${after} keydown wparam 0x71 lparam 0x0;${after} maximized zoomed 1 visible 1")
    endif()
    execute_process(COMMAND ${EMULATOR} taskkill /f /pid ${after} OUTPUT_QUIET ERROR_QUIET)
  endforeach()

  # A launcher that leaves the window to the game it starts; the first
  # round's game stays open through the second.
  file(COPY_FILE "${LAUNCHER_STANDIN}" "${WORK}/launcher standin.exe")
  file(COPY_FILE "${GAME_STANDIN}" "${WORK}/game-standin.exe")
  write_project("${WORK}/launched.txp" "enemy colony.col" "launcher standin.exe" "Far.lnk" A.txm "B module.txm")
  foreach(round 1 2)
    game_pids(before)
    run(0 run launched.txp --wait 30)
    game_pids(after)
    list(REMOVE_ITEM after ${before})
    list(LENGTH after started)
    expect_eq("games the launcher started in round ${round}" "${started}" "1")
    standin_events(events)
    list(FILTER events INCLUDE REGEX "^${after} keydown ")
    list(LENGTH events count)
    expect_eq("F2s to the launched game of round ${round}" "${count}" "1")
  endforeach()
  game_pids(pids)
  set(kill "")
  foreach(game IN LISTS pids)
    list(APPEND kill /pid ${game})
  endforeach()
  execute_process(COMMAND ${EMULATOR} taskkill /f ${kill} OUTPUT_QUIET ERROR_QUIET)

  # What keeps the game from being started at all: one line, exit 1, and
  # no game.
  standin_events(before)
  write_project("${WORK}/missing game.txp" "enemy colony.col" "no game.exe" "Far.lnk" A.txm)
  run(1 run "missing game.txp")
  expect_eq("a game that does not exist" "${err}" "colony: Не удалось запустить игру no game.exe: файл не найден\n")
  write_project("${WORK}/quote.txp" "enemy colony.col" "game\"standin.exe" "Far.lnk" A.txm)
  run(1 run quote.txp)
  expect_eq("a game path with a quote" "${err}" "colony: Нельзя передать путь game\"standin.exe: в нём есть кавычка\n")
  write_project("${WORK}/missing module.txp" "enemy colony.col" "game standin.exe" "Far.lnk" A.txm gone.txm)
  run(1 run "missing module.txp")
  expect_eq("a module that does not exist" "${err}" "colony: Не удалось прочитать модуль gone.txm: файл не найден\n")
  run(1 run none.txp)
  expect_eq("a project that does not exist" "${err}" "colony: Не удалось открыть проект none.txp: файл не найден\n")

  # Usage errors, each before anything is glued or started.
  run(2 run --wait 5)
  expect_match("no project" "${err}" "^colony: не указан проект\nИспользование:")
  foreach(case
      "--wait|после --wait нужно число секунд"
      "--wait;abc|неверное значение --wait: abc "
      "--wait;-1|неверное значение --wait: -1 "
      "--wait;1.5|неверное значение --wait: 1.5 "
      "--wait;2147483648|неверное значение --wait: 2147483648 "
      "--wait;1;--wait;2|--wait указан дважды"
      "--delay;1|неизвестный ключ --delay"
      "other.txp|лишний аргумент other.txp")
    string(REPLACE "|" ";" case "${case}")
    list(POP_BACK case expected)
    run(2 run "my army.txp" ${case})
    string(FIND "${err}" "colony: ${expected}" at)
    if(NOT at EQUAL 0)
      message(FATAL_ERROR "run ${case}: [${err}] does not start with [colony: ${expected}]")
    endif()
  endforeach()
  standin_events(after)
  expect_eq("no game started by a failed run" "${after}" "${before}")
elseif(CASE STREQUAL "failures")
  make_project(army.txp)
  file(WRITE "${WORK}/army.txc" "earlier colony")
  file(REMOVE "${WORK}/B module.txm")
  run(1 glue army.txp)
  expect_eq("missing module" "${err}" "colony: Не удалось прочитать модуль B module.txm: файл не найден\n")
  expect_eq("nothing on stdout" "${out}" "")
  file(READ "${WORK}/army.txc" colony)
  expect_eq("earlier colony kept" "${colony}" "earlier colony")
  file(GLOB left "${WORK}/*.tmp")
  expect_eq("no temporary file left" "${left}" "")
  run(1 locate army.txp 5)
  expect_match("locate past a missing module" "${err}" "^colony: Не удалось прочитать модуль B module.txm")
  file(WRITE "${WORK}/short.txp" "abcdefg")
  run(1 show short.txp)
  expect_eq("truncated project" "${err}" "colony: Не удалось открыть проект short.txp: файл обрывается в поле «ширина окна»\n")
  run(1 show none.txp)
  expect_eq("missing project" "${err}" "colony: Не удалось открыть проект none.txp: файл не найден\n")
  file(COPY "${DATA}/golden-58.txp" DESTINATION "${WORK}")
  file(RENAME "${WORK}/golden-58.txp" "${WORK}/golden.c")
  run(1 glue golden.c)
  expect_match("project ending in c" "${err}" "^colony: Колония не склеена golden.c: ")
elseif(CASE STREQUAL "escaped")
  # Names from a project reach the terminal: a control byte in one is shown
  # as \xNN, so it cannot drive the terminal or split an answer in two.
  string(ASCII 27 esc)
  string(ASCII 7 bel)
  string(ASCII 9 tab)
  string(ASCII 127 del)
  # (No ";" or "[" in them: CMake would split or join the argument list
  # there.) ESC c resets a terminal.
  set(title "x${esc}c${bel}.txm")
  set(broken "line\nbreak.txm")
  set(shown_title "x\\x1bc\\x07.txm")
  write_project("${WORK}/odd.txp" "e${tab}.col" "g${del}.exe" "Far.lnk" "${title}" "${broken}")
  run(0 show odd.txp)
  expect_eq("show" "${out}" "Проект: odd.txp
Окно: высота 480, ширина 326, слева 100, сверху 50
Колония-противник: e\\x09.col
Игра: g\\x7f.exe
Редактор: Far.lnk
Модули: 2
  1. ${shown_title}
  2. line\\x0abreak.txm
")
  # The first module is missing: the error names it on one line.
  run(1 locate odd.txp 1)
  expect_match("error line" "${err}" "^colony: Не удалось прочитать модуль x\\\\x1bc\\\\x07\\.txm: [^\n]*\n$")
  run(2 "${esc}[31mred")
  string(FIND "${err}" "colony: неизвестная команда \\x1b[31mred\nИспользование:" at)
  expect_eq("an unknown command echoed escaped, then the usage" "${at}" "0")
  if(NOT EMULATOR)
    # A name Windows would refuse, but Linux holds: the answer stays one line.
    file(WRITE "${WORK}/${title}" "a\r\nb\r\n")
    write_project("${WORK}/odd.txp" "e.col" "g.exe" "Far.lnk" "${title}")
    run(0 locate odd.txp 2)
    expect_eq("locate" "${out}" "${shown_title}:2\n")
  endif()
elseif(CASE STREQUAL "interrupt")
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
    execute_process(COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/interrupt_glue.sh" ${signal} ${command}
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
elseif(CASE STREQUAL "deep")
  # Projects deeper than Windows' MAX_PATH (260), and one of the longest
  # path the system holds (natively PATH_MAX; under Wine, whose paths are
  # Unix paths in the end, 3000): show, glue and locate work, and the colony
  # comes beside the project with nothing else. Under Wine the paths are
  # relative to WORK, natively full.
  file(WRITE "${WORK}/A.txm" "a1\r\na2\r\n")
  file(WRITE "${WORK}/B.txm" "b1\r\n")
  if(EMULATOR)
    set(lengths 300 3000)
    set(base "")
  else()
    set(lengths 360 4095)
    set(base "${WORK}/")
  endif()
  set(letters a b c d e f g h i j k l m n o p q r s t u v w x y z)
  foreach(length IN LISTS lengths)
    # The project's path is length characters long, its folders up to 200
    # characters each.
    set(folder "${base}${length}/")
    string(LENGTH "${folder}" used)
    math(EXPR left "${length} - ${used} - 8")  # 8: army.txp
    set(index 0)
    while(left GREATER 0)
      math(EXPR size "${left} - 1")
      if(left EQUAL 202)
        set(size 199)  # no folder of 0 characters after it
      elseif(left GREATER 201)
        set(size 200)
      endif()
      list(GET letters ${index} letter)
      string(REPEAT "${letter}" ${size} name)
      string(APPEND folder "${name}/")
      math(EXPR left "${left} - ${size} - 1")
      math(EXPR index "${index} + 1")
    endwhile()
    set(project "${folder}army.txp")
    string(LENGTH "${project}" project_length)
    expect_eq("the project's path" "${project_length}" "${length}")
    set(at "${folder}")
    if(NOT IS_ABSOLUTE "${at}")
      set(at "${WORK}/${at}")
    endif()
    file(MAKE_DIRECTORY "${at}")
    write_project("${at}army.txp" "e.col" "g.exe" "Far.lnk" A.txm B.txm)
    run(0 show "${project}")
    expect_match("show ${length}" "${out}" "^Проект: ${project}\n")
    run(0 glue "${project}")
    expect_eq("glue ${length}" "${out}" "${folder}army.txc\n")
    file(READ "${at}army.txc" colony HEX)
    expect_eq("glued ${length}" "${colony}" "61310d0a61320d0a62310d0a")
    file(GLOB names RELATIVE "${at}" "${at}*")
    list(SORT names)
    expect_eq("beside the colony ${length}" "${names}" "army.txc;army.txp")
    run(0 locate "${project}" 3)
    expect_eq("locate ${length}" "${out}" "B.txm:1\n")
    expect_eq("no warning ${length}" "${err}" "")
  endforeach()
elseif(CASE STREQUAL "reasons")
  # Each refusal names what is at fault: the colony that is the project
  # under another name (a hard link), the project whose own name the colony
  # would take, the folder no file may be made in.
  file(COPY_FILE "${DATA}/golden-58.txp" "${WORK}/army.txp")
  file(CREATE_LINK "${WORK}/army.txp" "${WORK}/army.txc")
  file(COPY_FILE "${DATA}/golden-58.txp" "${WORK}/golden.c")
  file(MAKE_DIRECTORY "${WORK}/read-only")
  file(WRITE "${WORK}/a.txm" "a1\r\n")
  write_project("${WORK}/read-only/p.txp" "e.col" "g.exe" "Far.lnk" ../a.txm)
  file(WRITE "${WORK}/read-only/p.txc" "earlier colony")
  # Root may write anywhere: the folder is read-only to it only without
  # that right.
  execute_process(COMMAND id -u OUTPUT_VARIABLE uid OUTPUT_STRIP_TRAILING_WHITESPACE)
  set(as_any_user "@")
  if(uid STREQUAL "0")
    set(as_any_user "setpriv --inh-caps=-all --bounding-set=-dac_override,-dac_read_search @")
  endif()
  set(cases
      "army.txp|.|@|Колония не склеена army.txc: это тот же файл, что и файл проекта"
      "golden.c|.|@|Колония не склеена golden.c: её имя совпадает с именем файла проекта")
  if(NOT EMULATOR)
    # (Under Wine the wine server, not the program, makes files, as root.)
    list(APPEND cases
         "read-only/p.txp|.|${as_any_user}|Не удалось записать колонию read-only: нет права создавать файлы в этой папке"
         "p.txp|read-only|cd read-only && ${as_any_user}|Не удалось записать колонию ${WORK}/read-only: нет права создавать файлы в этой папке")
    file(CHMOD "${WORK}/read-only" PERMISSIONS OWNER_READ OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                                WORLD_READ WORLD_EXECUTE)
  endif()
  foreach(case IN LISTS cases)
    string(REPLACE "|" ";" case "${case}")
    list(GET case 0 project)
    list(GET case 1 folder)
    list(GET case 2 shell)
    list(GET case 3 expected)
    file(GLOB before RELATIVE "${WORK}/${folder}" "${WORK}/${folder}/*")
    run(1 glue "${project}" SHELL "${shell}")
    expect_eq("glue ${project}" "${err}" "colony: ${expected}\n")
    file(GLOB after RELATIVE "${WORK}/${folder}" "${WORK}/${folder}/*")
    expect_eq("nothing made beside ${project}" "${after}" "${before}")
  endforeach()
  file(READ "${WORK}/army.txp" project HEX)
  file(READ "${DATA}/golden-58.txp" golden HEX)
  expect_eq("the hard-linked project kept" "${project}" "${golden}")
  file(READ "${WORK}/read-only/p.txc" colony)
  expect_eq("the colony in the read-only folder kept" "${colony}" "earlier colony")
  file(CHMOD "${WORK}/read-only" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
elseif(CASE STREQUAL "usage")
  run(0 --help)
  expect_match("help" "${out}" "colony locate")
  expect_match("help names --version" "${out}" "colony --version, -V ")
  set(usage "${out}")
  # --help or -h anywhere: the usage on stdout, nothing done.
  foreach(args "-h" "show;--help" "run;x.txp;--help" "glue;-h;x.txp" "locate;x.txp;--wait;-h"
          "frobnicate;--help")
    run(0 ${args})
    expect_eq("${args}: the usage" "${out}" "${usage}")
    expect_eq("${args}: nothing on stderr" "${err}" "")
  endforeach()
  foreach(option --version -V)
    run(0 ${option})
    expect_eq("${option}" "${out}" "colony ${VERSION}\n")
    expect_eq("${option}: nothing on stderr" "${err}" "")
  endforeach()
  run(2)
  expect_match("no command" "${err}" "Использование:")
  run(2 frobnicate x.txp)
  expect_match("unknown command" "${err}" "неизвестная команда frobnicate")
  run(2 glue)
  expect_match("missing argument" "${err}" "неверное число аргументов")
elseif(CASE STREQUAL "hardening")
  # Bytes after the last field: a count patched from 2 to 1 would drop a
  # module without a word.
  make_project(army.txp)
  file(READ "${WORK}/army.txp" bytes HEX)
  string(REPLACE "02000000050000004" "01000000050000004" patched "${bytes}")
  if(patched STREQUAL bytes)
    message(FATAL_ERROR "the count field was not found in ${bytes}")
  endif()
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "\\\\x\\1" escaped "${patched}")
  execute_process(COMMAND printf "${escaped}" OUTPUT_FILE "${WORK}/patched.txp")
  run(1 glue patched.txp)
  expect_eq("patched count" "${err}" "colony: Не удалось открыть проект patched.txp: лишние байты после модуля 1\n")
  expect_eq("nothing glued" "${out}" "")

  # An answer that cannot be written is no success, and says why in words,
  # natively and under Wine alike: a full disk, a closed output, and under
  # Wine (natively SIGPIPE ends colony, as it ends a pipeline's programs) a
  # pipe that no one reads any more.
  if(EXISTS /dev/full)
    run(1 show army.txp STDOUT_TO /dev/full)
    expect_eq("output to a full disk" "${err}" "colony: Не удалось вывести ответ: нет места на диске\n")
    run(1 glue army.txp STDOUT_TO /dev/full)
    expect_eq("glue's answer to a full disk" "${err}" "colony: Не удалось вывести ответ: нет места на диске\n")
    run(1 locate army.txp 4 STDOUT_TO /dev/full)
    expect_eq("locate's answer to a full disk" "${err}" "colony: Не удалось вывести ответ: нет места на диске\n")
  endif()
  run(1 show army.txp SHELL "@ >&-")
  expect_eq("closed output" "${err}" "colony: Не удалось вывести ответ: вывод закрыт\n")
  if(EMULATOR)
    # A FIFO opened for reading and writing, then for writing, then the
    # first closed: its only reader is gone before colony writes.
    file(REMOVE "${WORK}/unread")
    run(1 show army.txp SHELL "mkfifo unread && exec 3<>unread 4>unread 3<&- && @ >&4")
    expect_eq("a pipe no one reads" "${err}" "colony: Не удалось вывести ответ: вывод закрыт\n")
    file(REMOVE "${WORK}/unread")
  endif()
  if(EMULATOR)
    # Windows ignores case in file names: ARMY.TXC glues to ARMY.TXc, which
    # is the project file itself.
    # (In a folder of its own: Linux lets army.txc stand beside it, Windows
    # would not.)
    file(MAKE_DIRECTORY "${WORK}/case")
    file(COPY_FILE "${DATA}/golden-58.txp" "${WORK}/case/ARMY.TXC")
    run(1 glue case/ARMY.TXC)
    expect_eq("project named ARMY.TXC" "${err}" "colony: Колония не склеена case/ARMY.TXc: её имя совпадает с именем файла проекта\n")
    file(READ "${WORK}/case/ARMY.TXC" kept HEX)
    file(READ "${DATA}/golden-58.txp" golden HEX)
    expect_eq("the project file kept" "${kept}" "${golden}")
  else()
    # Things that are no files are refused at once instead of hanging.
    execute_process(COMMAND mkfifo "${WORK}/pipe.txp" "${WORK}/pipe.txm")
    run(1 show pipe.txp)
    expect_eq("a FIFO project" "${err}" "colony: Не удалось открыть проект pipe.txp: это не обычный файл\n")

    # Out of memory is one line and exit 1, not an abort. ASan keeps a vast
    # address space of its own, so the limit cannot be set under it.
    if(NOT SANITIZED)
      file(WRITE "${WORK}/big.txm" "")
      execute_process(COMMAND sh -c "head -c 80000000 /dev/zero > big.txp" WORKING_DIRECTORY "${WORK}")
      run(1 show big.txp SHELL "ulimit -v 60000 && @")
      expect_eq("out of memory" "${err}" "colony: Работа не сделана: недостаточно памяти\n")
    endif()
  endif()
elseif(CASE STREQUAL "held" AND NOT EMULATOR)
  message("colony-test-skipped: only Windows keeps other programs from a file held open")
elseif(CASE STREQUAL "held")
  # The game holds the colony it plays, sharing nothing or letting others
  # read it; the player glues again meanwhile. The glue says that another
  # program holds the colony and that closing the game lets it go on; the
  # colony the game plays stays, nothing is left beside it. Once the game is
  # closed the same glue goes through. locate reads a colony held with
  # reading shared, and warns of one it cannot read. Three evenings' passes.
  make_project(army.txp)
  set(glued "61310d0a61320d0a61330d0a62310d0a62320d0a62330d0a62340d0a62350d0a")
  foreach(pass 1 2 3)
    foreach(sharing none read)
      set(at "pass ${pass}, sharing ${sharing}")
      file(WRITE "${WORK}/army.txc" "the colony the game plays")
      run(1 glue army.txp HOLDING army.txc ${sharing})
      expect_eq("${at}: glue" "${err}" "colony: Не удалось записать колонию army.txc: файл занят другой программой — закройте игру, которая его держит, и склейте снова\n")
      expect_eq("${at}: no answer" "${out}" "")
      file(READ "${WORK}/army.txc" colony)
      expect_eq("${at}: the colony the game plays kept" "${colony}" "the colony the game plays")
      file(GLOB names RELATIVE "${WORK}" "${WORK}/*")
      list(SORT names)
      expect_eq("${at}: nothing left beside it" "${names}" "A.txm;B module.txm;army.txc;army.txp")
      run(0 glue army.txp)
      file(READ "${WORK}/army.txc" colony HEX)
      expect_eq("${at}: glued once the game is closed" "${colony}" "${glued}")
      run(0 locate army.txp 4 HOLDING army.txc ${sharing})
      expect_eq("${at}: locate" "${out}" "B module.txm:1\n")
      if(sharing STREQUAL "read")
        expect_eq("${at}: the colony read, no warning" "${err}" "")
      else()
        expect_match("${at}: the colony unread, warned of" "${err}"
                     "^colony: внимание: [^\n]*army\\.txc[^\n]*файл занят другой программой[^\n]*\n$")
      endif()
    endforeach()
  endforeach()
elseif(CASE STREQUAL "cyrillic")
  # Russian names, which reach the program only on a system with code page
  # 1251: ./test runs the Windows build's tests a second time under it.
  if(NOT EMULATOR)
    message("colony-test-skipped: Russian names in code page 1251 are for the Windows build")
    return()
  endif()
  execute_process(COMMAND ${EMULATOR} reg query
                          "HKLM\\System\\CurrentControlSet\\Control\\Nls\\CodePage" /v ACP
                  OUTPUT_VARIABLE acp)
  if(NOT acp MATCHES "REG_SZ +1251")
    message("colony-test-skipped: Russian names need ANSI code page 1251; this system has ${acp}")
    return()
  endif()
  file(MAKE_DIRECTORY "${WORK}/Колонии")
  file(WRITE "${WORK}/Колонии/армия.txm" "a1\r\na2\r\na3\r\n")
  file(WRITE "${WORK}/Колонии/Ёлки и ёжики.txm" "b1\r\nb2\r\nb3\r\nb4\r\nb5\r\n")
  set(CP1251 ON)
  write_project("${WORK}/Проект.txp" "Враги\\чужая.col" "Игры\\Velmoran.exe" "Far.lnk"
                "Колонии\\армия.txm" "Колонии\\Ёлки и ёжики.txm")
  run(0 show Проект.txp)
  expect_eq("show" "${out}" "Проект: Проект.txp
Окно: высота 480, ширина 326, слева 100, сверху 50
Колония-противник: Враги\\чужая.col
Игра: Игры\\Velmoran.exe
Редактор: Far.lnk
Модули: 2
  1. Колонии\\армия.txm
  2. Колонии\\Ёлки и ёжики.txm
")
  run(0 glue Проект.txp)
  expect_eq("glue prints the colony path" "${out}" "Проект.txc\n")
  file(READ "${WORK}/Проект.txc" colony HEX)
  expect_eq("glued bytes" "${colony}"
            "61310d0a61320d0a61330d0a62310d0a62320d0a62330d0a62340d0a62350d0a")
  # The colony held open by a game: its Russian name comes back readable.
  run(1 glue Проект.txp HOLDING Проект.txc none)
  expect_eq("a colony the game holds" "${err}" "colony: Не удалось записать колонию Проект.txc: файл занят другой программой — закройте игру, которая его держит, и склейте снова\n")
  foreach(pair "3|Колонии\\армия.txm:3" "4|Колонии\\Ёлки и ёжики.txm:1" "$8|Колонии\\Ёлки и ёжики.txm:5")
    string(REPLACE "|" ";" pair "${pair}")
    list(GET pair 0 line)
    list(GET pair 1 expected)
    run(0 locate Проект.txp "${line}")
    expect_eq("locate ${line}" "${out}" "${expected}\n")
  endforeach()
  # What the user typed comes back readable in the messages, like a path.
  run(2 показать Проект.txp)
  expect_match("a Russian command" "${err}" "^colony: неизвестная команда показать\n")
  run(2 locate Проект.txp 1я)
  expect_match("a line number with a Russian letter" "${err}"
               "^colony: '1я' is not a valid integer value\\.\n")
  file(REMOVE "${WORK}/Колонии/армия.txm")
  run(1 glue Проект.txp)
  expect_eq("missing module" "${err}"
            "colony: Не удалось прочитать модуль Колонии\\армия.txm: файл не найден\n")
elseif(CASE STREQUAL "outside")
  # A path the ANSI code page cannot hold (here Russian letters, in code
  # page 1252) is refused by name with the window's message, exit 2, before
  # anything is done: read as ANSI it would arrive with "?" in it.
  if(NOT EMULATOR)
    message("colony-test-skipped: the command line is bytes here; no code page to fall outside")
    return()
  endif()
  execute_process(COMMAND ${EMULATOR} reg query
                          "HKLM\\System\\CurrentControlSet\\Control\\Nls\\CodePage" /v ACP
                  OUTPUT_VARIABLE acp)
  if(NOT acp MATCHES "REG_SZ +1252")
    message("colony-test-skipped: Russian letters fall outside ANSI code page 1252; this system has ${acp}")
    return()
  endif()
  make_project(Проект.txp)
  set(refusal "нельзя передать: в нём есть символы вне кодовой страницы системы")
  foreach(args "glue;Проект.txp" "show;Проект.txp" "locate;Проект.txp;4" "run;Проект.txp;--wait;1"
          "показать")
    run(2 ${args})
    expect_eq("${args}: stdout" "${out}" "")
    list(FILTER args INCLUDE REGEX "[^-a-z0-9.]")
    expect_eq("${args}" "${err}" "colony: Путь ${args} ${refusal}\n")
  endforeach()
  run(2 locate Проект.txp 1я)
  expect_eq("two refused" "${err}" "colony: Путь Проект.txp ${refusal}\ncolony: Путь 1я ${refusal}\n")
  file(GLOB made "${WORK}/*.txc" "${WORK}/*.tmp")
  expect_eq("nothing glued" "${made}" "")
elseif(CASE STREQUAL "trailing")
  # Windows opens "p.txp." and "p.txp " as p.txp: the colony is p.txc, the
  # one the window glues for that project, and locate reads that colony.
  # Linux takes names as they are: there such a project is another file.
  make_project(p.txp)
  foreach(typed "p.txp." "p.txp.." "p.txp ")
    if(NOT EMULATOR)
      run(1 glue "${typed}")
      expect_eq("[${typed}] is another file here" "${err}" "colony: Не удалось открыть проект ${typed}: файл не найден\n")
      continue()
    endif()
    file(WRITE "${WORK}/p.txc" "earlier colony")
    run(0 glue "${typed}")
    expect_eq("glue [${typed}]" "${out}" "p.txc\n")
    file(READ "${WORK}/p.txc" colony HEX)
    expect_eq("glued [${typed}]" "${colony}"
              "61310d0a61320d0a61330d0a62310d0a62320d0a62330d0a62340d0a62350d0a")
    run(0 locate "${typed}" 4)
    expect_eq("locate [${typed}]" "${out}" "B module.txm:1\n")
    expect_eq("locate [${typed}]: the colony just glued" "${err}" "")
    file(GLOB names RELATIVE "${WORK}" "${WORK}/*")
    list(SORT names)
    expect_eq("[${typed}]: one colony beside the project" "${names}" "A.txm;B module.txm;p.txc;p.txp")
  endforeach()
  if(EMULATOR)
    file(REMOVE "${WORK}/p.txc")
    run(0 locate "p.txp." 4)
    expect_eq("locate [p.txp.] with no colony" "${err}"
              "colony: внимание: колонии p.txc нет, номер строки мог устареть\n")
  endif()
endif()
