include(${CMAKE_CURRENT_LIST_DIR}/../lib.cmake NO_POLICY_SCOPE)

# What the glue finds in modules the game will read otherwise than they
# were written: one line each on stderr, the glue done all the same, the
# exit status as ever. A project of clean CR LF modules says nothing more.

# write_bytes(FILE BYTES): BYTES as printf reads them (\xNN, \0 and the like).
function(write_bytes file bytes)
  execute_process(COMMAND printf "${bytes}" OUTPUT_FILE "${WORK}/${file}" RESULT_VARIABLE written)
  if(NOT written EQUAL 0)
    message(FATAL_ERROR "cannot write ${file}")
  endif()
endfunction()

make_project(army.txp)
run(0 glue army.txp)
expect_eq("a clean project: the colony" "${out}" "army.txc\n")
expect_eq("a clean project: nothing on stderr" "${err}" "")

write_bytes(end.txm "end\\r\\n")
set(crlf "Сохраните его с концами строк Windows (CR LF).")
set(ansi "Сохраните его в кодировке Windows-1251 (ANSI).")
# Each kind: the module's bytes, and the line said of it glued before end.txm.
# (No kind is named nul: NUL.txp is the null device on Windows.)
set(kinds unix some mark utf16 zeros unended)
set(unix_bytes "a1\\na2\\n")
set(unix_said "Модуль m.txm: концы строк Unix (LF) — игра не увидит в нём строк, его текст сольётся со следующим модулем. ${crlf}")
set(some_bytes "a1\\r\\na2\\na3\\na4\\r\\n")
set(some_said "Модуль m.txm: концов строк Unix (LF) в нём: 2 — игра не увидит этих концов, каждая такая строка сольётся со следующей. ${crlf}")
set(mark_bytes "\\xef\\xbb\\xbfa1\\r\\n")
set(mark_said "Модуль m.txm: в начале метка UTF-8 (BOM, байты EF BB BF) — игра прочтёт эти три байта, невидимые в редакторе, как начало его первой строки. Сохраните его без BOM, в кодировке Windows-1251 (ANSI).")
set(utf16_bytes "\\xff\\xfea\\0001\\000\\r\\000\\n\\000")
set(utf16_said "Модуль m.txm: сохранён в UTF-16 LE («Юникод») — игра прочтёт нулевой байт после каждой буквы и не поймёт его текста. ${ansi}")
set(zeros_bytes "a\\0001\\r\\n")
set(zeros_said "Модуль m.txm: нулевых байтов (NUL) в нём: 1 — игра прочтёт их как текст; так бывает с модулем, сохранённым в UTF-16 («Юникод») без метки. ${ansi}")
set(unended_bytes "a1\\r\\nend")
set(unended_said "Модуль m.txm: последняя строка без конца строки — игра сольёт её с первой строкой следующего модуля. Поставьте в конце модуля перевод строки (Enter) и сохраните его с концами строк Windows (CR LF).")
foreach(kind IN LISTS kinds)
  write_bytes(m.txm "${${kind}_bytes}")
  write_project("${WORK}/${kind}.txp" "e.col" "g.exe" "Far.lnk" m.txm end.txm)
  run(0 glue ${kind}.txp)
  expect_eq("${kind}: the colony" "${out}" "${kind}.txc\n")
  set(said "colony: ${${kind}_said}")
  expect_eq("${kind}: said on stderr" "${err}" "${said}\n")
  # A line looked up in such a module: the place, and the same words after
  # it. (A module of LF ends alone holds no line the game counts: its text
  # is the start of end.txm's first line.)
  if(NOT kind STREQUAL "unix")
    run(0 locate ${kind}.txp 1)
    expect_eq("${kind}: looked up, the place" "${out}" "m.txm:1\n")
    expect_eq("${kind}: looked up, said again" "${err}" "${said}\n")
  endif()
endforeach()
foreach(kind unix mark unended)
  write_bytes(m.txm "${${kind}_bytes}")
  write_project("${WORK}/${kind}.txp" "e.col" "g.exe" "Far.lnk" end.txm m.txm end.txm)
  run(0 glue ${kind}.txp)
  run(0 locate ${kind}.txp 1)
  expect_eq("${kind}: a clean module looked up" "${out}${err}" "end.txm:1\n")
endforeach()

# Glued last, a module may end without its line end; LF ends are said of
# it as of any module, and the words follow the list's order.
write_bytes(last.txm "a1\\na2")
write_project("${WORK}/two.txp" "e.col" "g.exe" "Far.lnk" end.txm last.txm end.txm)
run(0 glue two.txp)
expect_eq("twice: the colony" "${out}" "two.txc\n")
expect_eq("twice: said once each" "${err}"
          "colony: Модуль last.txm: концы строк Unix (LF) — игра не увидит в нём строк, его текст сольётся со следующим модулем. ${crlf}\n")
write_project("${WORK}/last.txp" "e.col" "g.exe" "Far.lnk" end.txm last.txm)
run(0 glue last.txp)
expect_eq("last: said on stderr" "${err}"
          "colony: Модуль last.txm: концы строк Unix (LF) — игра не увидит в нём строк, весь его текст станет одной строкой. ${crlf}\n")
write_bytes(open.txm "a1\\r\\nend")
write_project("${WORK}/open.txp" "e.col" "g.exe" "Far.lnk" end.txm open.txm)
run(0 glue open.txp)
expect_eq("open last: nothing said" "${err}" "")

# colony run says the same, then starts the game all the same.
if(EMULATOR)
  file(COPY_FILE "${GAME_STANDIN}" "${WORK}/game standin.exe")
  log_standins()
  write_bytes(m.txm "${unix_bytes}")
  write_project("${WORK}/run.txp" "e.col" "game standin.exe" "Far.lnk" m.txm end.txm)
  run(0 run run.txp --wait 30)
  string(REPLACE "/" "\\" colony_seen "Z:${WORK}/run.txc")
  expect_eq("run: the colony" "${out}" "${colony_seen}\n")
  set(said "colony: ${unix_said}")
  expect_eq("run: said on stderr" "${err}" "${said}\n")
  # The game run started got its F2 (run's exit 0 says so); it is closed by
  # its process id, from its log.
  standin_log(started game)
  list(FILTER started INCLUDE REGEX "^[0-9]+ start")
  list(TRANSFORM started REPLACE "^([0-9]+) start.*" "\\1")
  foreach(pid IN LISTS started)
    execute_process(COMMAND ${EMULATOR} taskkill /pid ${pid} OUTPUT_QUIET ERROR_QUIET)
  endforeach()
  list(LENGTH started count)
  expect_eq("run: one game started" "${count}" "1")
endif()
