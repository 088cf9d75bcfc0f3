include(${CMAKE_CURRENT_LIST_DIR}/../lib.cmake NO_POLICY_SCOPE)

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
    "two lines added at the top of B|B.txm|x1,x2,b1,b2,b3,b4,b5|A.txm,B.txm,C.txm|8|0|B.txm:5|${moved} 8 колонии (при склейке B.txm:3) сдвинулась на строку 10 (B.txm:5): модуль B.txm ${changed}|"
    "the first line of A deleted|A.txm|a2,a3,a4,a5|A.txm,B.txm,C.txm|12|0|C.txm:2|${moved} 12 колонии (при склейке C.txm:2) сдвинулась на строку 11 (C.txm:2): модуль A.txm ${changed}|"
    "the list reordered to B, A, C|||B.txm,A.txm,C.txm|2|0|A.txm:2|${moved} 2 колонии (при склейке A.txm:2) сдвинулась на строку 7 (A.txm:2): порядок модулей изменён после склейки|"
    "module D added in front|D.txm|d1,d2,d3,d4,d5|D.txm,A.txm,B.txm,C.txm|3|0|A.txm:3|${moved} 3 колонии (при склейке A.txm:3) сдвинулась на строку 8 (A.txm:3): модуль D.txm добавлен в проект после склейки|"
    "C removed from the list|||A.txm,B.txm|12|1||colony: Строка 12 не найдена: она была строкой 2 модуля C.txm, а этого модуля больше нет в проекте|"
    "a same-length edit in C, a line past the end|C.txm|c1,c2,cX,c4,c5|A.txm,B.txm,C.txm|16|1||colony: Строка 16 не найдена: в колонии 15 строк|"
    "A shortened, a line after it|A.txm|a1,a2,a3|A.txm,B.txm,C.txm|8|0|B.txm:3|${moved} 8 колонии (при склейке B.txm:3) сдвинулась на строку 6 (B.txm:3): модуль A.txm ${changed}|"
    "the line itself edited|B.txm|b1,b2,bee,b4,b5|A.txm,B.txm,C.txm|8|0|B.txm:3|colony: внимание: строка 8 колонии (при склейке B.txm:3) изменена после склейки: теперь это строка 3 модуля B.txm|"
    "the line deleted|B.txm|b1,b2,b4,b5|A.txm,B.txm,C.txm|8|0|B.txm:3|colony: внимание: строка 8 колонии (при склейке B.txm:3) удалена после склейки из модуля B.txm: следующая за ней теперь его строка 3|"
    "nothing changed|||A.txm,B.txm,C.txm|8|0|B.txm:3||"
    "a change after the line only|C.txm|c1|A.txm,B.txm,C.txm|8|0|B.txm:3||"
    # Without the glue's record (deleted), the colony alone: a change is
    # put to a module only when every difference lies in it.
    "two lines added at the top of B, no record|B.txm|x1,x2,b1,b2,b3,b4,b5|A.txm,B.txm,C.txm|8|0|B.txm:5|${moved} 8 колонии сдвинулась на строку 10 (B.txm:5): модуль B.txm ${changed}|no record"
    "the list reordered, no record|||B.txm,A.txm,C.txm|2|0|A.txm:2|${moved} 2 колонии сдвинулась на строку 7 (A.txm:2): модули изменены после склейки|no record"
    "C removed, no record|||A.txm,B.txm|12|1||colony: Строка 12 не найдена: после склейки её нет ни в одном модуле проекта, перед ней была строка 5 модуля B.txm|no record"
    "a same-length edit in C, no record|C.txm|c1,c2,cX,c4,c5|A.txm,B.txm,C.txm|16|1||colony: Строка 16 не найдена: в колонии 15 строк%SC% модуль C.txm ${changed}|no record")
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
  list(GET fields 8 unrecorded)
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
  if(unrecorded)
    file(REMOVE "${WORK}/army.txc.map")
  endif()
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
            "${moved} ${last} колонии (при склейке B.txm:${local}) сдвинулась на строку ${now} (B.txm:${nowLocal}): модуль B.txm ${changed}\n")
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
