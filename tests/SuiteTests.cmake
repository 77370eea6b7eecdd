# Run after a test program is built: lists its tests and writes one ctest test per suite,
# which runs that suite's tests in one process. Starting a sanitizer-built Qt program
# costs about half a second of processor time, so one process per test spent a quarter
# of the suite's time on start-ups. A failure is still named by the test's own line in
# the output; rerun a suite with `ctest -R <suite>`, one test with the program's
# --gtest_filter.
#   TEST_EXECUTABLE, CTEST_FILE, LSAN_SUPPRESSIONS, DISCOVERY_TIMEOUT
execute_process(COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests
  OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE result TIMEOUT ${DISCOVERY_TIMEOUT})
if(NOT result EQUAL 0)
  message(FATAL_ERROR "Listing the tests of ${TEST_EXECUTABLE} failed (${result}):\n${listing}${errors}")
endif()
# A parameter's printed value may hold list separators; only the suite lines matter.
string(REPLACE ";" "," listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(environment "QT_QPA_PLATFORM=offscreen;LSAN_OPTIONS=suppressions=${LSAN_SUPPRESSIONS}")
set(script "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ #][^ ]*)\\.")
    set(suite "${CMAKE_MATCH_1}")
    string(APPEND script
      "add_test([==[${suite}]==] [==[${TEST_EXECUTABLE}]==] [==[--gtest_filter=${suite}.*]==])\n"
      "set_tests_properties([==[${suite}]==] PROPERTIES ENVIRONMENT [==[${environment}]==])\n")
  endif()
endforeach()
file(WRITE "${CTEST_FILE}" "${script}")
