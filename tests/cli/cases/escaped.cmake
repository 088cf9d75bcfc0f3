include(${CMAKE_CURRENT_LIST_DIR}/../lib.cmake NO_POLICY_SCOPE)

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
