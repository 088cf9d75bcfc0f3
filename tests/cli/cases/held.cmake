include(${CMAKE_CURRENT_LIST_DIR}/../lib.cmake NO_POLICY_SCOPE)

# A colony held open by the game while the player glues again.
if(NOT EMULATOR)
  message("colony-test-skipped: only Windows keeps other programs from a file held open")
else()
  # The game holds the colony it plays, sharing nothing or letting others
  # read it; the player glues again meanwhile. The glue says that another
  # program holds the colony and that closing the game lets it go on; the
  # colony the game plays stays, nothing is left beside it. Once the game is
  # closed the same glue goes through. locate reads a colony held with
  # reading shared, and warns of one it cannot read. Three evenings' passes.
  make_project(army.txp)
  set(glued "61310d0a61320d0a61330d0a62310d0a62320d0a62330d0a62340d0a62350d0a")
  foreach(pass 1 2 3)
    foreach(sharing none read)
      set(at "pass ${pass}, sharing ${sharing}")
      file(WRITE "${WORK}/army.txc" "the colony the game plays")
      run(1 glue army.txp HOLDING army.txc ${sharing})
      expect_eq("${at}: glue" "${err}" "colony: Не удалось записать колонию army.txc: файл занят другой программой — закройте игру, которая его держит, и склейте снова\n")
      expect_eq("${at}: no answer" "${out}" "")
      file(READ "${WORK}/army.txc" colony)
      expect_eq("${at}: the colony the game plays kept" "${colony}" "the colony the game plays")
      file(GLOB names RELATIVE "${WORK}" "${WORK}/*")
      list(SORT names)
      # (the record of the last glue, for a colony no longer there, may be)
      list(REMOVE_ITEM names army.txc.map)
      expect_eq("${at}: nothing left beside it" "${names}" "A.txm;B module.txm;army.txc;army.txp")
      run(0 glue army.txp)
      file(READ "${WORK}/army.txc" colony HEX)
      expect_eq("${at}: glued once the game is closed" "${colony}" "${glued}")
      run(0 locate army.txp 4 HOLDING army.txc ${sharing})
      expect_eq("${at}: locate" "${out}" "B module.txm:1\n")
      if(sharing STREQUAL "read")
        expect_eq("${at}: the colony read, no warning" "${err}" "")
      else()
        expect_match("${at}: the colony unread, warned of" "${err}"
                     "^colony: внимание: [^\n]*army\\.txc[^\n]*файл занят другой программой[^\n]*\n$")
      endif()
    endforeach()
  endforeach()
endif()
