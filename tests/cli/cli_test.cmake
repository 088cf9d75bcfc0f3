# One case of the colony command-line tests; see CMakeLists.txt here.
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

# run(CODE ARGS...): runs colony with ARGS, expecting exit status CODE; its
# output lands in out and err. STDOUT_TO file sends the output there instead.
function(run expected_code)
  cmake_parse_arguments(PARSE_ARGV 1 opt "" "STDOUT_TO;SHELL" "")
  set(cmd ${COLONY} ${opt_UNPARSED_ARGUMENTS})
  if(EMULATOR)
    set(cmd ${EMULATOR} ${cmd})
  endif()
  if(opt_SHELL)  # a shell line around the command, with @ standing for it
    string(REPLACE ";" " " quoted "${cmd}")
    string(REPLACE "@" "${quoted}" line "${opt_SHELL}")
    set(cmd sh -c "${line}")
  endif()
  if(opt_STDOUT_TO)
    execute_process(COMMAND ${cmd} WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE code
                    OUTPUT_FILE "${opt_STDOUT_TO}" ERROR_VARIABLE err)
    set(out "")
  else()
    execute_process(COMMAND ${cmd} WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE code
                    OUTPUT_VARIABLE out ERROR_VARIABLE err)
  endif()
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

# The 4 bytes of number n, least significant first, as hex.
function(le32_hex out n)
  set(hex "")
  foreach(i RANGE 3)
    math(EXPR byte "${n} % 256")
    math(EXPR n "${n} / 256")
    math(EXPR byte "${byte}" OUTPUT_FORMAT HEXADECIMAL)
    string(SUBSTRING "${byte}" 2 -1 byte)
    string(LENGTH "${byte}" digits)
    if(digits EQUAL 1)
      set(byte "0${byte}")
    endif()
    string(APPEND hex "${byte}")
  endforeach()
  set(${out} "${hex}" PARENT_SCOPE)
endfunction()

# write_cp1251_project(NAME TEXTS...): a project in the window's default
# place and size whose paths (opponent, game, editor, then the modules) are
# the UTF-8 TEXTS in code page 1251 bytes, as the program writes them on a
# Russian system.
function(write_cp1251_project name)
  set(texts ${ARGN})
  list(LENGTH texts count)
  math(EXPR count "${count} - 3")
  le32_hex(hex 480)
  foreach(n 326 100 50)
    le32_hex(number ${n})
    string(APPEND hex "${number}")
  endforeach()
  set(i 0)
  foreach(text IN LISTS texts)
    if(i EQUAL 3)
      le32_hex(number ${count})
      string(APPEND hex "${number}")
    endif()
    file(WRITE "${WORK}/text.utf8" "${text}")
    execute_process(COMMAND iconv -f UTF-8 -t CP1251 "${WORK}/text.utf8"
                    OUTPUT_FILE "${WORK}/text.cp1251" RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "iconv cannot put [${text}] into code page 1251")
    endif()
    file(READ "${WORK}/text.cp1251" bytes HEX)
    string(LENGTH "${bytes}" digits)
    math(EXPR length "${digits} / 2")
    le32_hex(number ${length})
    string(APPEND hex "${number}${bytes}")
    math(EXPR i "${i} + 1")
  endforeach()
  file(REMOVE "${WORK}/text.utf8" "${WORK}/text.cp1251")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "\\\\x\\1" escaped "${hex}")
  execute_process(COMMAND printf "${escaped}" OUTPUT_FILE "${WORK}/${name}")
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
  foreach(pair "4|B module.txm:1" "3|A.txm:3" "8|B module.txm:5" "$3|A.txm:3" "0x8|B module.txm:5" "  +5|B module.txm:2")
    string(REPLACE "|" ";" pair "${pair}")
    list(GET pair 0 line)
    list(GET pair 1 expected)
    run(0 locate army.txp "${line}")
    expect_eq("locate ${line}" "${out}" "${expected}\n")
  endforeach()
  run(1 locate army.txp 9)
  expect_match("line past the end" "${err}" "^colony: Строка 9 не найдена army.txp: ")
  run(2 locate army.txp 12a)
  expect_match("invalid number" "${err}" "^colony: '12a' is not a valid integer value\\.\n")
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
elseif(CASE STREQUAL "usage")
  run(0 --help)
  expect_match("help" "${out}" "colony locate")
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

  # An answer that cannot be written is no success.
  if(EXISTS /dev/full)
    run(1 show army.txp STDOUT_TO /dev/full)
    expect_eq("output to a full disk" "${err}" "colony: Не удалось вывести ответ: нет места на диске\n")
    run(1 glue army.txp STDOUT_TO /dev/full)
    run(1 locate army.txp 4 STDOUT_TO /dev/full)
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
    run(1 show army.txp SHELL "@ >&-")
    expect_eq("closed output" "${err}" "colony: Не удалось вывести ответ: вывод закрыт\n")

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
  write_cp1251_project(Проект.txp "Враги\\чужая.col" "Игры\\Velmoran.exe" "Far.lnk"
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
endif()
