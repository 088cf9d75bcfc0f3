include(${CMAKE_CURRENT_LIST_DIR}/../lib.cmake NO_POLICY_SCOPE)

# colony edit: natively refused (it starts a Windows editor); under Wine,
# the editor started at the line, each in its own way.
if(NOT EMULATOR)
  make_project(army.txp)
  run(0 glue army.txp)
  run(2 edit army.txp 4)
  expect_eq("edit needs Windows" "${err}" "colony: команда edit запускает редактор и работает только в Windows\n")
  expect_eq("nothing printed" "${out}" "")
else()
  # colony edit follows the line as locate does, says the same on stderr,
  # and starts the project's editor at it: each editor in its own way,
  # told by its program's name (here the editor stand-in under the real
  # programs' names), every other program as Far.
  make_project(army.txp)
  run(0 glue army.txp)
  file(WRITE "${WORK}/B module.txm" "new 1\r\nnew 2\r\nb1\r\nb2\r\nb3\r\nb4\r\nb5\r\n")
  log_standins()
  patience_factor(patience)
  math(EXPR polls "100 * ${patience}")
  # next_editor(VAR): waits (bounded, times COLONY_PATIENCE_FACTOR) for one
  # more editor to have ended than before, and gives its arguments.
  set(editors_seen 0)
  function(next_editor var)
    foreach(i RANGE ${polls})
      standin_log(events editor)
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
    standin_log(events editor)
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
  set(said "colony: строка 6 колонии (при склейке B module.txm:3) сдвинулась на строку 8 (B module.txm:5): модуль B module.txm изменён после склейки\n")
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
            "colony: внимание: строка 5 колонии (при склейке B module.txm:2) изменена после склейки: теперь это строка 4 модуля B module.txm\n")
  next_editor(args)
  expect_eq("edited: its arguments" "${args}" "/e4;B module.txm")
  # Nothing to open, or an editor that cannot be started: exit 1, no editor.
  run(1 edit army.txp 99)
  expect_eq("past the end" "${err}" "colony: Строка 99 не найдена: в колонии 8 строк\n")
  write_project("${WORK}/army.txp" "e.col" "g.exe" "editors\\none.exe" A.txm "B module.txm")
  run(1 edit army.txp 2)
  expect_eq("no editor" "${err}" "colony: Не удалось запустить редактор editors\\none.exe: файл не найден\n")
  expect_eq("no editor: nothing printed" "${out}" "")
  run(2 edit army.txp)
  expect_match("edit without a line" "${err}" "^colony: неверное число аргументов для edit\n")
  run(2 edit army.txp 2x)
  expect_match("edit with no number" "${err}" "^colony: '2x' is not a valid integer value\\.\n")
  standin_log(events editor)
  list(FILTER events INCLUDE REGEX "^[0-9]+ start$")
  list(LENGTH events started)
  expect_eq("editors started" "${started}" "15")
endif()
