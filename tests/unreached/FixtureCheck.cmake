# SPDX-License-Identifier: AGPL-3.0-or-later
# Runs the check over the fixture tree: it must fail and name exactly what the fixture leaves unreached
# or wrongly allow-listed.
execute_process(COMMAND ${TOOL} ${FIXTURE}/src ${FIXTURE}/allow-list.txt
    OUTPUT_VARIABLE output RESULT_VARIABLE result)
set(expected
"unreached class Forgotten (src/shop/Forgotten.h)
unreached function forgottenHelper (src/shop/Forgotten.h)
allow-listed function listedButCalled is reached: take it off the list
allow-listed neverDeclared is declared in no header under src/
6 names checked, 4 reported
")
if(NOT result EQUAL 1 OR NOT output STREQUAL expected)
    message(FATAL_ERROR "exit ${result}, output:\n${output}\nexpected:\n${expected}")
endif()
