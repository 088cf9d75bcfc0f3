include(${CMAKE_CURRENT_LIST_DIR}/../lib.cmake NO_POLICY_SCOPE)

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

# An answer that cannot be written is no success, and says why in words,
# natively and under Wine alike: a full disk, a closed output, and under
# Wine (natively SIGPIPE ends colony, as it ends a pipeline's programs) a
# pipe that no one reads any more.
if(EXISTS /dev/full)
  run(1 show army.txp STDOUT_TO /dev/full)
  expect_eq("output to a full disk" "${err}" "colony: Не удалось вывести ответ: нет места на диске\n")
  run(1 glue army.txp STDOUT_TO /dev/full)
  expect_eq("glue's answer to a full disk" "${err}" "colony: Не удалось вывести ответ: нет места на диске\n")
  run(1 locate army.txp 4 STDOUT_TO /dev/full)
  expect_eq("locate's answer to a full disk" "${err}" "colony: Не удалось вывести ответ: нет места на диске\n")
endif()
run(1 show army.txp SHELL "@ >&-")
expect_eq("closed output" "${err}" "colony: Не удалось вывести ответ: вывод закрыт\n")
if(EMULATOR)
  # A FIFO opened for reading and writing, then for writing, then the
  # first closed: its only reader is gone before colony writes.
  file(REMOVE "${WORK}/unread")
  run(1 show army.txp SHELL "mkfifo unread && exec 3<>unread 4>unread 3<&- && @ >&4")
  expect_eq("a pipe no one reads" "${err}" "colony: Не удалось вывести ответ: вывод закрыт\n")
  file(REMOVE "${WORK}/unread")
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
