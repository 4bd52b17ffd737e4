# Run by ctest (through the test folder's TEST_INCLUDE_FILES) before the
# tests: lists the cases of one GoogleTest program and registers one test per
# suite, `<Suite>.*`, run in one process with --gtest_filter, so that the
# program's start (a big sanitized binary, the archive, the application) is
# paid once per suite instead of once per case. Suites named in
# TEST_PER_CASE get one test per case instead: those whose cases must not
# share a process or whose single skips should show in ctest's summary.
# The list is made again only when the program changed.
#
# Expects TEST_PROGRAM, TEST_LAUNCHER (a command list put before the
# program), TEST_WORKING_DIR, TEST_PER_CASE, TEST_PROPERTIES and CTEST_FILE.

# ctest reads this with no policies set.
cmake_policy(SET CMP0057 NEW)

# Every word bracket-quoted, for the written script.
set(TEST_LAUNCHER_QUOTED "")
foreach(word IN LISTS TEST_LAUNCHER)
  string(APPEND TEST_LAUNCHER_QUOTED " [==[${word}]==]")
endforeach()
set(TEST_PROPERTIES_QUOTED "")
foreach(word IN LISTS TEST_PROPERTIES)
  string(APPEND TEST_PROPERTIES_QUOTED " [==[${word}]==]")
endforeach()

if(NOT EXISTS "${TEST_PROGRAM}")
  get_filename_component(program_name "${TEST_PROGRAM}" NAME)
  add_test("${program_name}_NOT_BUILT" "${program_name}_NOT_BUILT")
  return()
endif()

if(NOT EXISTS "${CTEST_FILE}" OR NOT "${CTEST_FILE}" IS_NEWER_THAN "${TEST_PROGRAM}"
   OR NOT "${CTEST_FILE}" IS_NEWER_THAN "${CMAKE_CURRENT_LIST_FILE}")
  execute_process(
    COMMAND ${TEST_LAUNCHER} "${TEST_PROGRAM}" --gtest_list_tests
    WORKING_DIRECTORY "${TEST_WORKING_DIR}"
    TIMEOUT 60
    OUTPUT_VARIABLE listing
    ERROR_VARIABLE errors
    RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "Listing the tests of ${TEST_PROGRAM} failed (${result}):\n${listing}\n${errors}")
  endif()

  # The listing: "Suite." lines, each followed by its "  Case" lines; either
  # may end in a "  # ..." comment naming a parameter.
  set(script "")
  string(REPLACE ";" "\\;" listing "${listing}")
  string(REPLACE "\n" ";" lines "${listing}")
  set(suite "")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE " +#.*$" "" line "${line}")
    if(line MATCHES "^([^ ]+)\\.$")
      set(suite "${CMAKE_MATCH_1}")
      if(NOT suite IN_LIST TEST_PER_CASE)
        string(APPEND script "add_test([==[${suite}.*]==] ${TEST_LAUNCHER_QUOTED} [==[${TEST_PROGRAM}]==] "
                             "[==[--gtest_filter=${suite}.*]==])\n"
                             "set_tests_properties([==[${suite}.*]==] PROPERTIES ${TEST_PROPERTIES_QUOTED} "
                             "WORKING_DIRECTORY [==[${TEST_WORKING_DIR}]==])\n")
      endif()
    elseif(line MATCHES "^  ([^ ]+)$" AND suite IN_LIST TEST_PER_CASE)
      set(name "${suite}.${CMAKE_MATCH_1}")
      string(APPEND script "add_test([==[${name}]==] ${TEST_LAUNCHER_QUOTED} [==[${TEST_PROGRAM}]==] "
                           "[==[--gtest_filter=${name}]==])\n"
                           "set_tests_properties([==[${name}]==] PROPERTIES ${TEST_PROPERTIES_QUOTED} "
                           "WORKING_DIRECTORY [==[${TEST_WORKING_DIR}]==])\n")
    endif()
  endforeach()
  file(WRITE "${CTEST_FILE}" "${script}")
endif()
include("${CTEST_FILE}")
