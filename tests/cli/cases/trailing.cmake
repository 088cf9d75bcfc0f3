include(${CMAKE_CURRENT_LIST_DIR}/../lib.cmake NO_POLICY_SCOPE)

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
  expect_eq("[${typed}]: one colony and its record beside the project" "${names}"
            "A.txm;B module.txm;p.txc;p.txc.map;p.txp")
endforeach()
if(EMULATOR)
  file(REMOVE "${WORK}/p.txc")
  run(0 locate "p.txp." 4)
  expect_eq("locate [p.txp.] with no colony" "${err}"
            "colony: внимание: колонии p.txc нет, номер строки мог устареть\n")
endif()
