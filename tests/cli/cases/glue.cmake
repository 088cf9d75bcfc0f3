include(${CMAKE_CURRENT_LIST_DIR}/../lib.cmake NO_POLICY_SCOPE)

# colony glue: the colony written over a stale one, its name printed.
make_project(army.txp)
file(WRITE "${WORK}/army.txc" "stale colony")
run(0 glue army.txp)
expect_eq("glue prints the colony path" "${out}" "army.txc\n")
file(READ "${WORK}/army.txc" colony HEX)
expect_eq("glued bytes" "${colony}"
          "61310d0a61320d0a61330d0a62310d0a62320d0a62330d0a62340d0a62350d0a")
