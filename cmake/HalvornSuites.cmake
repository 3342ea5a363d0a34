# Run after a test binary links (cmake -P): lists its tests and writes one CTest entry per test suite,
# the binary run with a filter for that suite, so the tests of a suite share one sanitized process
# instead of each starting its own. GoogleTest prints "[ RUN      ] Suite.Test" before every test, so
# the output CTest shows for a failed entry names the test that failed or crashed.
# Every suite of a binary that plays a program on a display (DISPLAY) keeps one entry per test, labelled
# "display"; ALONE also runs each of them with no other test beside it. Each entry writes GoogleTest's
# XML report under RESULTS_DIR, which scripts/test.sh reads for the number of test cases run.
#
# Inputs: TEST_TARGET, TEST_EXECUTABLE, CTEST_FILE, WORKING_DIR, RESULTS_DIR, DISPLAY, ALONE,
# ENVIRONMENT (a list), TIMEOUT (of the listing). Lists come with "|" between their items.
string(REPLACE "|" ";" ENVIRONMENT "${ENVIRONMENT}")

cmake_policy(VERSION 3.25)

execute_process(
  COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests
  WORKING_DIRECTORY "${WORKING_DIR}"
  TIMEOUT ${TIMEOUT}
  OUTPUT_VARIABLE _output
  ERROR_VARIABLE _errors
  RESULT_VARIABLE _result)
if(NOT _result EQUAL 0)
  file(REMOVE "${CTEST_FILE}")
  message(FATAL_ERROR "${TEST_EXECUTABLE} --gtest_list_tests failed (${_result}):\n${_output}\n${_errors}")
endif()

# Brackets keep names and arguments literal in the generated file.
function(_halvorn_quote out value)
  set(${out} "[==[${value}]==]" PARENT_SCOPE)
endfunction()

list(JOIN ENVIRONMENT ";" _env)
_halvorn_quote(_env_q "${_env}")
_halvorn_quote(_exe_q "${TEST_EXECUTABLE}")
_halvorn_quote(_wd_q "${WORKING_DIR}")
set(_properties "")
if(DISPLAY)
  set(_properties "LABELS display ")
endif()
if(ALONE)
  string(APPEND _properties "RUN_SERIAL TRUE ")
endif()

set(_script "")
set(_suite "")
set(_suite_tests "")
macro(_halvorn_add_entry name filter)
  string(REGEX REPLACE "[^A-Za-z0-9_.-]" "_" _file "${name}")
  _halvorn_quote(_name_q "${name}")
  _halvorn_quote(_filter_q "--gtest_filter=${filter}")
  _halvorn_quote(_xml_q "--gtest_output=xml:${RESULTS_DIR}/${TEST_TARGET}/${_file}.xml")
  string(APPEND _script
    "add_test(${_name_q} ${_exe_q} ${_filter_q} ${_xml_q})\n"
    "set_tests_properties(${_name_q} PROPERTIES WORKING_DIRECTORY ${_wd_q} ${_properties}"
    "ENVIRONMENT ${_env_q})\n")
endmacro()
macro(_halvorn_flush_suite)
  if(NOT _suite STREQUAL "")
    if(DISPLAY)
      foreach(_test IN LISTS _suite_tests)
        _halvorn_add_entry("${_suite}.${_test}" "${_suite}.${_test}")
      endforeach()
    elseif(_suite_tests)
      _halvorn_add_entry("${_suite}" "${_suite}.*")
    endif()
  endif()
  set(_suite_tests "")
endmacro()

# The listing: "Suite." lines, each followed by its tests indented by two spaces; typed and
# parameterized names carry a "  # TypeParam = ..." or "  # GetParam() = ..." comment.
string(REPLACE ";" "\\;" _output "${_output}")
string(REPLACE "\n" ";" _lines "${_output}")
foreach(_line IN LISTS _lines)
  string(REGEX REPLACE " *#.*$" "" _line "${_line}")
  if(_line MATCHES "^  ([^ ]+)$")
    set(_test "${CMAKE_MATCH_1}")
    # GoogleTest's own DISABLED_ tests stay unrun, as they would with the filter.
    if(NOT _test MATCHES "^DISABLED_")
      list(APPEND _suite_tests "${_test}")
    endif()
  elseif(_line MATCHES "^([^ ]+)\\.$")
    set(_next "${CMAKE_MATCH_1}")
    _halvorn_flush_suite()
    set(_suite "${_next}")
    if(_suite MATCHES "(^|/)DISABLED_")
      set(_suite "")
    endif()
  endif()
endforeach()
_halvorn_flush_suite()

file(WRITE "${CTEST_FILE}" "${_script}")
