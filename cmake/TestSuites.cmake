# CTest runs a gtest program one test suite per process instead of one test per process.
# Under the sanitizers a process takes about 0.12 s of CPU to start (the shadow memory, SDL's
# and the program's own start-up) against 0.03 s without: one process for each of the ~480
# tests is a third of the sanitizer suite's CPU. Tests of a suite share a fixture and are
# written to run after one another (the browser build runs all of them in one process), and a
# failure still names the test that failed.
#
#   orblink_test_suites(TARGET ENVIRONMENT var=value...)   in a CMakeLists.txt
#   cmake -DEXE=... -DOUT=... -DENVIRONMENT=a,b -P TestSuites.cmake   lists them, after the link

if(CMAKE_SCRIPT_MODE_FILE)
  execute_process(COMMAND "${EXE}" --gtest_list_tests OUTPUT_VARIABLE listing
    RESULT_VARIABLE rc TIMEOUT 60)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${EXE} --gtest_list_tests failed (${rc}):\n${listing}")
  endif()
  string(REPLACE "," ";" environment "${ENVIRONMENT}")
  string(REPLACE "\n" ";" lines "${listing}")
  set(text "")
  set(count 0)
  foreach(line IN LISTS lines)
    # A suite's line is its name and a dot, unindented (a typed suite adds "  # TypeParam = ...").
    if(NOT line MATCHES "^([^ #][^ ]*)\\.( |$)")
      continue()
    endif()
    set(suite "${CMAKE_MATCH_1}")
    # gtest skips a disabled suite by itself; its own name says so.
    if(suite MATCHES "(^|/)DISABLED_")
      continue()
    endif()
    string(APPEND text "add_test([==[${suite}]==] [==[${EXE}]==] [==[--gtest_filter=${suite}.*]==])\n"
      "set_tests_properties([==[${suite}]==] PROPERTIES ENVIRONMENT \"${environment}\")\n")
    math(EXPR count "${count} + 1")
  endforeach()
  if(count EQUAL 0)
    message(FATAL_ERROR "${EXE} lists no test suite:\n${listing}")
  endif()
  file(WRITE "${OUT}" "${text}")
  return()
endif()

function(orblink_test_suites target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "ENVIRONMENT")
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake)
  list(JOIN arg_ENVIRONMENT "," environment)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -DEXE=$<TARGET_FILE:${target}> -DOUT=${out}
      -DENVIRONMENT=${environment} -P ${CMAKE_CURRENT_FUNCTION_LIST_FILE}
    BYPRODUCTS ${out} VERBATIM)
  # Until the program is built, CTest reports it as not built rather than finding no tests.
  set(include ${CMAKE_CURRENT_BINARY_DIR}/${target}_include.cmake)
  file(WRITE ${include} "if(EXISTS [==[${out}]==])\n  include([==[${out}]==])\nelse()\n"
    "  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include})
endfunction()
