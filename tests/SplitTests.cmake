# Run by CTest before it runs anything (a TEST_INCLUDE_FILES script): registers each test
# function of the suite ${exe} as a test of its own, "${name}:function", from the suite's own
# list (-functions). A suite that is not built or cannot list itself is one failing test.
if(EXISTS "${exe}")
  execute_process(COMMAND "${cmake}" -E env ${env} "${exe}" -functions
                  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc TIMEOUT 120)
  string(REGEX MATCHALL "[A-Za-z_][A-Za-z0-9_]*\\(\\)" functions "${out}")
endif()
if(NOT EXISTS "${exe}" OR NOT rc EQUAL 0 OR NOT functions)
  add_test("${name}:functions" "${cmake}" -E echo "${exe} -functions listed no test function (status ${rc}): ${err}")
  set_tests_properties("${name}:functions" PROPERTIES WILL_FAIL TRUE)
  return()
endif()
foreach(f IN LISTS functions)
  string(REPLACE "()" "" f "${f}")
  add_test("${name}:${f}" "${exe}" "${f}")
  set_tests_properties("${name}:${f}" PROPERTIES ENVIRONMENT "${env}")
endforeach()
