include(${CMAKE_CURRENT_LIST_DIR}/../lib.cmake NO_POLICY_SCOPE)

# Russian names, which reach the program only on a system with code page
# 1251: ./test runs the Windows build's tests a second time under it.
needs_code_page(1251 "Russian names in code page 1251 are for the Windows build"
                "Russian names need ANSI code page 1251")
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
