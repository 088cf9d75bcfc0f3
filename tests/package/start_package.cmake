# cmake -DZIP=<ColonyGlue-<version>-win32.zip or -win64.zip> -DEMULATOR=<wine runner>
#       -DPROBE=<window_probe.exe> -DWORK=<folder> -DCASE=starts|probe_fails
#       -P start_package.cmake
#
# starts: unpacks the package into a fresh WORK and runs its programs as a
# user would, under Wine: "colony --help" exits 0 with the usage on stdout;
# ColonyGlue.exe shows its main window (class TMainForm), which is then
# closed and the program ends with 0.
# probe_fails: the window check, pointed at colony.exe, which shows no
# window, fails; so a package whose window never comes up cannot pass.
cmake_minimum_required(VERSION 3.25)

foreach(v ZIP EMULATOR PROBE WORK CASE)
  if(NOT DEFINED ${v} OR "${${v}}" STREQUAL "")
    message(FATAL_ERROR "start_package.cmake: ${v} is not set")
  endif()
endforeach()

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
file(ARCHIVE_EXTRACT INPUT "${ZIP}" DESTINATION "${WORK}")

# Wine shows the Unix root as drive Z:.
function(windows_path out path)
  string(REPLACE "/" "\\" path "${path}")
  set(${out} "Z:${path}" PARENT_SCOPE)
endfunction()

# run(ARGS...): runs a Windows program under Wine in WORK; sets code, out
# and err (line ends made LF).
function(run)
  execute_process(COMMAND ${EMULATOR} ${ARGN} WORKING_DIRECTORY "${WORK}"
                  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(REPLACE "\r\n" "\n" out "${out}")
  string(REPLACE "\r\n" "\n" err "${err}")
  set(code "${code}" PARENT_SCOPE)
  set(out "${out}" PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
endfunction()

if(CASE STREQUAL "starts")
  run("${WORK}/colony.exe" --help)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "colony --help: exit ${code}, expected 0\nstdout: ${out}\nstderr: ${err}")
  endif()
  if(NOT out MATCHES "^Использование:\n" OR NOT out MATCHES "colony --help")
    message(FATAL_ERROR "colony --help printed no usage:\nstdout: [${out}]\nstderr: [${err}]")
  endif()
  message(STATUS "colony --help: exit 0, the usage")

  windows_path(program "${WORK}/ColonyGlue.exe")
  run("${PROBE}" "${program}")
  if(NOT code EQUAL 0 OR NOT out MATCHES "TMainForm window up")
    message(FATAL_ERROR "ColonyGlue.exe from the package: exit ${code}\nstdout: ${out}\nstderr: ${err}")
  endif()
  message(STATUS "ColonyGlue.exe: ${out}")
elseif(CASE STREQUAL "probe_fails")
  windows_path(program "${WORK}/colony.exe")
  run("${PROBE}" "${program}")
  if(code EQUAL 0 OR NOT err MATCHES "ended before it showed a TMainForm window")
    message(FATAL_ERROR "the window check passed colony.exe, which has no window: exit ${code}\n"
                        "stdout: ${out}\nstderr: ${err}")
  endif()
  message(STATUS "the window check fails as it must: ${err}")
else()
  message(FATAL_ERROR "start_package.cmake: unknown CASE ${CASE}")
endif()
