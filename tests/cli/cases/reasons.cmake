include(${CMAKE_CURRENT_LIST_DIR}/../lib.cmake NO_POLICY_SCOPE)

# Each refusal names what is at fault: the colony that is the project
# under another name (a hard link), the project whose own name the colony
# would take, the folder no file may be made in.
file(COPY_FILE "${DATA}/golden-58.txp" "${WORK}/army.txp")
file(CREATE_LINK "${WORK}/army.txp" "${WORK}/army.txc")
file(COPY_FILE "${DATA}/golden-58.txp" "${WORK}/golden.c")
file(MAKE_DIRECTORY "${WORK}/read-only")
file(WRITE "${WORK}/a.txm" "a1\r\n")
write_project("${WORK}/read-only/p.txp" "e.col" "g.exe" "Far.lnk" ../a.txm)
file(WRITE "${WORK}/read-only/p.txc" "earlier colony")
# Root may write anywhere: the folder is read-only to it only without
# that right.
execute_process(COMMAND id -u OUTPUT_VARIABLE uid OUTPUT_STRIP_TRAILING_WHITESPACE)
set(as_any_user "@")
if(uid STREQUAL "0")
  set(as_any_user "setpriv --inh-caps=-all --bounding-set=-dac_override,-dac_read_search @")
endif()
set(cases
    "army.txp|.|@|Колония не склеена army.txc: это тот же файл, что и файл проекта"
    "golden.c|.|@|Колония не склеена golden.c: её имя совпадает с именем файла проекта")
if(NOT EMULATOR)
  # (Under Wine the wine server, not the program, makes files, as root.)
  list(APPEND cases
       "read-only/p.txp|.|${as_any_user}|Не удалось записать колонию read-only: нет права создавать файлы в этой папке"
       "p.txp|read-only|cd read-only && ${as_any_user}|Не удалось записать колонию ${WORK}/read-only: нет права создавать файлы в этой папке")
  file(CHMOD "${WORK}/read-only" PERMISSIONS OWNER_READ OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                              WORLD_READ WORLD_EXECUTE)
endif()
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" case "${case}")
  list(GET case 0 project)
  list(GET case 1 folder)
  list(GET case 2 shell)
  list(GET case 3 expected)
  file(GLOB before RELATIVE "${WORK}/${folder}" "${WORK}/${folder}/*")
  run(1 glue "${project}" SHELL "${shell}")
  expect_eq("glue ${project}" "${err}" "colony: ${expected}\n")
  file(GLOB after RELATIVE "${WORK}/${folder}" "${WORK}/${folder}/*")
  expect_eq("nothing made beside ${project}" "${after}" "${before}")
endforeach()
file(READ "${WORK}/army.txp" project HEX)
file(READ "${DATA}/golden-58.txp" golden HEX)
expect_eq("the hard-linked project kept" "${project}" "${golden}")
file(READ "${WORK}/read-only/p.txc" colony)
expect_eq("the colony in the read-only folder kept" "${colony}" "earlier colony")
file(CHMOD "${WORK}/read-only" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
