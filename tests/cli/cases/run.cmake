include(${CMAKE_CURRENT_LIST_DIR}/../lib.cmake NO_POLICY_SCOPE)

# colony run: natively refused (it starts a Windows game); under Wine,
# glued and the game started.
if(NOT EMULATOR)
  make_project(army.txp)
  run(2 run army.txp)
  expect_eq("run needs Windows" "${err}" "colony: команда run запускает игру и работает только в Windows\n")
  expect_eq("nothing glued" "${out}" "")
else()
  # The game is the stand-in, copied beside the project under a name with a
  # space and named relatively, as the modules and the opponent are.
  make_project(unused.txp)
  file(COPY_FILE "${GAME_STANDIN}" "${WORK}/game standin.exe")
  write_project("${WORK}/my army.txp" "enemy colony.col" "game standin.exe" "Far.lnk" A.txm "B module.txm")
  log_standins()

  # wait_for_event(REGEX): polls the log for up to 10 s, times
  # COLONY_PATIENCE_FACTOR on a slow machine (see tests/e2e/driver.h).
  patience_factor(patience)
  math(EXPR polls "100 * ${patience}")
  function(wait_for_event regex)
    foreach(i RANGE ${polls})
      standin_log(events game)
      list(FILTER events INCLUDE REGEX "${regex}")
      if(events)
        return()
      endif()
      execute_process(COMMAND sleep 0.1)
    endforeach()
    standin_log(events game)
    message(FATAL_ERROR "no [${regex}] in the stand-in's log:\n${events}")
  endfunction()

  # The colony goes to the game by its full path, as from the window.
  string(REPLACE "/" "\\" colony_seen "Z:${WORK}/my army.txc")
  run(0 run "my army.txp" --wait 30)
  expect_eq("run prints the glued colony" "${out}" "${colony_seen}\n")
  expect_eq("nothing on stderr" "${err}" "")
  wait_for_event(" maximized ")
  standin_log(events game)
  list(GET events 0 first)
  string(REGEX REPLACE " .*" "" pid "${first}")

  # game_pids(VAR): the pids of the games started so far, in order.
  function(game_pids var)
    standin_log(events game)
    list(FILTER events INCLUDE REGEX "^[0-9]+ start$")
    list(TRANSFORM events REPLACE " start$" "")
    set(${var} "${events}" PARENT_SCOPE)
  endfunction()
  # expect_one_f2_each(ROUND): every game started so far got F2 once.
  function(expect_one_f2_each round)
    standin_log(events game)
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
  standin_log(events game)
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
    standin_log(earlier game)
    run(0 run "${typed}" --wait 30)
    expect_eq("run [${typed}] prints the colony" "${out}" "${colony_seen}\n")
    file(READ "${WORK}/my army.txc" colony HEX)
    expect_eq("run [${typed}]: the colony glued" "${colony}"
              "61310d0a61320d0a61330d0a62310d0a62320d0a62330d0a62340d0a62350d0a")
    standin_log(events game)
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
  # Started hidden, it runs on without a window to show: the player is told
  # which process to end.
  string(RANDOM LENGTH 16 gate)
  set(ENV{COLONY_STANDIN_GATE} "ColonyGlueCliGate-${gate}")
  run(1 run --wait 1 "my army.txp")
  unset(ENV{COLONY_STANDIN_GATE})
  wait_for_event("^[0-9]+ gate$")
  standin_log(events game)
  list(FILTER events INCLUDE REGEX "^[0-9]+ gate$")
  string(REGEX REPLACE " gate$" "" gated "${events}")
  expect_eq("no window within the wait" "${err}"
            "colony: Не дождались окна игры game standin.exe: за 1 с не появилось окно с заголовком «Garnovex…»\ncolony: Игра game standin.exe (процесс ${gated}) всё ещё работает скрыто: её окно не найдено. Завершите её в диспетчере задач: пока она работает, колония может быть занята\n")
  expect_eq("no answer" "${out}" "")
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
  # emulator, or with both cores busy, the window may come up only after the
  # 3 s: then run says that no window came, and nothing may reach the game.
  math(EXPR within "3 + 3 * ${patience}")
  set(no_answer "colony: Не дождались ответа игры game standin.exe: окно с заголовком «Garnovex…» за 3 с не ответило на F2\n")
  # No window: run also names the game it leaves running hidden.
  set(no_window "^colony: Не дождались окна игры game standin.exe: за 3 с не появилось окно с заголовком «Garnovex…»\ncolony: Игра game standin.exe \\(процесс [0-9]+\\) всё ещё работает скрыто: её окно не найдено\\. Завершите её в диспетчере задач: пока она работает, колония может быть занята\n$")
  foreach(mode busy hung)
    game_pids(before)
    set(ENV{COLONY_STANDIN_GAME} ${mode})
    run(1 run --wait 3 "my army.txp" WITHIN ${within})
    unset(ENV{COLONY_STANDIN_GAME})
    if(err MATCHES "${no_window}")
      message(STATUS "${mode} game: its window came after the wait")
    else()
      expect_eq("a ${mode} game's window" "${err}" "${no_answer}")
    endif()
    expect_eq("no answer" "${out}" "")
    wait_for_event(" ${mode}$")
    game_pids(after)
    list(REMOVE_ITEM after ${before})
    standin_log(events game)
    list(FILTER events INCLUDE REGEX "^${after} (keydown|maximized|awake)")
    expect_eq("${mode} game: nothing reached it while run ran" "${events}" "")
    if(mode STREQUAL "busy" AND err STREQUAL no_answer)
      wait_for_event("^${after} maximized ")
      standin_log(events game)
      list(FILTER events INCLUDE REGEX "^${after} (keydown|maximized|awake)")
      list(REMOVE_DUPLICATES events)
      expect_eq("the busy game, awake" "${events}"
                "${after} awake;${after} keydown wparam 0x71 lparam 0x0;${after} maximized zoomed 1 visible 1")
    endif()
    execute_process(COMMAND ${EMULATOR} taskkill /f /pid ${after} OUTPUT_QUIET ERROR_QUIET)
  endforeach()

  # A game whose window is titled otherwise (another version, a crash
  # report of its own): run gives up, exit 1, and shows the window the game
  # keeps hidden as it was started. Through an emulator the window may come
  # only after the wait: then the player is told which process to end.
  file(COPY_FILE "${GAME_STANDIN}" "${WORK}/retitled-game.exe")
  write_project("${WORK}/retitled.txp" "enemy colony.col" "retitled-game.exe" "Far.lnk" A.txm)
  math(EXPR wait "3 * ${patience}")
  game_pids(before)
  run(1 run --wait ${wait} retitled.txp WITHIN ${within})
  game_pids(after)
  list(REMOVE_ITEM after ${before})
  set(gave_up "colony: Не дождались окна игры retitled-game.exe: за ${wait} с не появилось окно с заголовком «Garnovex…»\n")
  if(err STREQUAL gave_up)
    wait_for_event("^${after} shown visible 1$")
    standin_log(events game)
    list(FILTER events INCLUDE REGEX "^${after} (show|ready|shown|keydown|maximized)")
    list(REMOVE_DUPLICATES events)
    expect_eq("the retitled game, hidden then shown" "${events}"
              "${after} show useshowwindow 1 wShowWindow 0 nCmdShow 0;${after} ready;${after} shown visible 1")
  else()
    message(STATUS "retitled game: its window came after the wait")
    expect_eq("the retitled game, windowless" "${err}"
              "${gave_up}colony: Игра retitled-game.exe (процесс ${after}) всё ещё работает скрыто: её окно не найдено. Завершите её в диспетчере задач: пока она работает, колония может быть занята\n")
  endif()
  expect_eq("no answer" "${out}" "")
  execute_process(COMMAND ${EMULATOR} taskkill /f /pid ${after} OUTPUT_QUIET ERROR_QUIET)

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
    standin_log(events game)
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
  standin_log(before)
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
  standin_log(after)
  expect_eq("no game started by a failed run" "${after}" "${before}")
endif()
