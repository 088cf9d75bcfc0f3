include(${CMAKE_CURRENT_LIST_DIR}/../lib.cmake NO_POLICY_SCOPE)

# colony show: a project's fields as the player reads them.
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
