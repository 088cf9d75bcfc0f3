include(${CMAKE_CURRENT_LIST_DIR}/../lib.cmake NO_POLICY_SCOPE)

# A path the ANSI code page cannot hold (here Russian letters, in code
# page 1252) is refused by name with the window's message, exit 2, before
# anything is done: read as ANSI it would arrive with "?" in it.
needs_code_page(1252 "the command line is bytes here; no code page to fall outside"
                "Russian letters fall outside ANSI code page 1252")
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
