# Read by CTest (through TEST_INCLUDE_FILES) for a program of bx_add_tests(... GROUPED).
# Lists the program's cases and adds per test suite one test that runs all the suite's
# cases in one process (scripts/grouped_tests.py; named after the program and the suite:
# prog/Suite) and per case one test, named as the case, that reports the case's own
# result and output (scripts/grouped_report.sh). Set by the including file: BX_PROGRAM,
# BX_PROGRAM_NAME, BX_WORKING_DIRECTORY, BX_TESTS_FILE, BX_RESULTS_DIR, BX_PYTHON,
# BX_SCRIPTS, BX_CASE_TIMEOUT, BX_LABELS, BX_ALONE_SUITES, BX_SERIAL_SUITES (whose runs
# have no other test beside them).
if(NOT EXISTS "${BX_PROGRAM}")
  add_test("${BX_PROGRAM_NAME}_NOT_BUILT" "${BX_PROGRAM}")
  return()
endif()

# The list is made again when the program, this file or the settings are newer.
if(NOT EXISTS "${BX_TESTS_FILE}" OR "${BX_PROGRAM}" IS_NEWER_THAN "${BX_TESTS_FILE}"
   OR "${CMAKE_CURRENT_LIST_FILE}" IS_NEWER_THAN "${BX_TESTS_FILE}"
   OR "${CMAKE_PARENT_LIST_FILE}" IS_NEWER_THAN "${BX_TESTS_FILE}")
  execute_process(COMMAND "${BX_PROGRAM}" --gtest_list_tests
    WORKING_DIRECTORY "${BX_WORKING_DIRECTORY}" TIMEOUT 300
    OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "Listing the cases of ${BX_PROGRAM} failed (${status}):\n${listing}${errors}")
  endif()

  set(script "")
  set(suite "")
  set(suite_cases "")
  # Adds the tests of the cases read so far, run together as `group` (their suite, or
  # the one case of a suite in BX_ALONE_SUITES).
  macro(bx_flush_group group)
    if(suite_cases)
      list(LENGTH suite_cases count)
      math(EXPR backstop "${BX_CASE_TIMEOUT} * ${count} + 60")
      string(REPLACE "/" "%" results "${group}")
      set(results "${BX_RESULTS_DIR}/${results}")
      set(run "${BX_PROGRAM_NAME}/${group}")
      string(APPEND script "add_test([==[${run}]==] \"${BX_PYTHON}\" -S \"${BX_SCRIPTS}/grouped_tests.py\""
                           " \"${BX_PROGRAM}\" \"${results}\" ${BX_CASE_TIMEOUT}")
      foreach(name ${suite_cases})
        string(APPEND script " [==[${name}]==]")
      endforeach()
      string(APPEND script ")\nset_tests_properties([==[${run}]==] PROPERTIES"
                           " WORKING_DIRECTORY \"${BX_WORKING_DIRECTORY}\" FIXTURES_SETUP [==[${run}]==]"
                           " TIMEOUT ${backstop} LABELS [==[${BX_LABELS}]==])\n")
      list(FIND BX_SERIAL_SUITES "${suite}" serial)
      if(NOT serial EQUAL -1)
        string(APPEND script "set_tests_properties([==[${run}]==] PROPERTIES RUN_SERIAL TRUE)\n")
      endif()
      foreach(name ${suite_cases})
        string(REPLACE "/" "%" file "${name}")
        string(APPEND script "add_test([==[${name}]==] /bin/sh \"${BX_SCRIPTS}/grouped_report.sh\""
                             " [==[${results}/${file}]==])\n"
                             "set_tests_properties([==[${name}]==] PROPERTIES FIXTURES_REQUIRED [==[${run}]==]"
                             " SKIP_RETURN_CODE 77 LABELS [==[${BX_LABELS}]==])\n")
      endforeach()
    endif()
    set(suite_cases "")
  endmacro()

  string(REPLACE ";" "\\;" listing "${listing}")
  string(REPLACE "\n" ";" lines "${listing}")
  foreach(line IN LISTS lines)
    # Parameterised cases and typed suites carry their parameter after a '#'.
    string(REGEX REPLACE " +#.*$" "" line "${line}")
    if(line MATCHES "^([^ ]+)\\.$")
      bx_flush_group("${suite}")
      set(suite "${CMAKE_MATCH_1}")
    elseif(line MATCHES "^  ([^ ]+)$")
      set(name "${suite}.${CMAKE_MATCH_1}")
      if(name MATCHES "(^|\\.|/)DISABLED_")
        string(APPEND script "add_test([==[${name}]==] \"${BX_PROGRAM}\")\n"
                             "set_tests_properties([==[${name}]==] PROPERTIES DISABLED TRUE)\n")
      else()
        list(APPEND suite_cases "${name}")
        # CTest reads this file with no policy set, where if(... IN_LIST ...) is unknown.
        list(FIND BX_ALONE_SUITES "${suite}" alone)
        if(NOT alone EQUAL -1)
          bx_flush_group("${name}")
        endif()
      endif()
    endif()
  endforeach()
  bx_flush_group("${suite}")
  file(MAKE_DIRECTORY "${BX_RESULTS_DIR}")
  file(WRITE "${BX_TESTS_FILE}" "${script}")
endif()
include("${BX_TESTS_FILE}")
