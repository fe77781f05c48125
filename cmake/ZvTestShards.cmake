# Runs after a GoogleTest program is built (see ZvTests.cmake): lists its
# cases and writes one CTest test per shard of them.
#   cmake -D PARAMS=<file written by gtest_discover_tests> -P ZvTestShards.cmake
include("${PARAMS}")

set(list_args --gtest_list_tests)
if(FILTER)
  list(APPEND list_args "--gtest_filter=${FILTER}")
endif()
execute_process(COMMAND "${PROGRAM}" ${list_args}
  WORKING_DIRECTORY "${WORKING_DIR}"
  TIMEOUT ${LIST_TIMEOUT}
  OUTPUT_VARIABLE listed
  ERROR_VARIABLE errors
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "Listing the cases of ${PROGRAM} failed (${result}):\n${listed}\n${errors}")
endif()

# "Suite." lines, each followed by "  Case" lines; parameters and type
# names come after a '#'. Disabled cases are not run (a test may start one
# in a child of its own).
string(REGEX REPLACE " *#[^\n]*" "" listed "${listed}")
string(REPLACE ";" "" listed "${listed}")
string(REPLACE "\n" ";" lines "${listed}")
set(cases "")
set(suite "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([A-Za-z0-9_/]+)\\.$")
    set(suite ${CMAKE_MATCH_1})
  elseif(suite AND line MATCHES "^  ([A-Za-z0-9_/]+)$")
    set(case ${CMAKE_MATCH_1})
    if(NOT suite MATCHES "(^|/)DISABLED_" AND NOT case MATCHES "^DISABLED_")
      list(APPEND cases "${suite}.${case}")
    endif()
  endif()
endforeach()

set(quoted_args "")
foreach(arg IN LISTS EXTRA_ARGS)
  string(APPEND quoted_args " [==[${arg}]==]")
endforeach()

# One CTest test: the cases given, in one process; the timeout is per case.
set(script "")
macro(add_shard test shard)
  list(LENGTH ${shard} count)
  list(JOIN ${shard} ":" filter)
  string(REGEX REPLACE "[^A-Za-z0-9_.-]" "_" report "${test}")
  string(APPEND script
    "add_test([==[${test}]==] [==[${PROGRAM}]==] [==[--gtest_filter=${filter}]==]"
    " [==[--gtest_output=xml:${REPORTS}/${report}.xml]==]${quoted_args})\n"
    "set_tests_properties([==[${test}]==] PROPERTIES${PROPERTIES})\n")
  if(CASE_TIMEOUT)
    math(EXPR timeout "${CASE_TIMEOUT} * ${count}")
    string(APPEND script "set_tests_properties([==[${test}]==] PROPERTIES TIMEOUT ${timeout})\n")
  endif()
endmacro()

# Cases that need a process of their own leave the shards. One that is not
# there any more (renamed, filtered out) is an error: it would otherwise
# run among others again, or not at all, without a word.
foreach(case IN LISTS ALONE)
  list(FIND cases "${case}" at)
  if(at LESS 0)
    message(FATAL_ERROR "${PROGRAM}: RUN_ALONE names ${case}, which it does not list")
  endif()
  list(REMOVE_AT cases ${at})
  set(single "${case}")
  add_shard("${NAME}/${case}" single)
endforeach()

# Consecutive runs of about equal size, none longer than SHARD_CASES: the
# cases of one suite mostly stay together, in their order.
list(LENGTH cases total)
if(total GREATER 0)
  math(EXPR shards "(${total} + ${SHARD_CASES} - 1) / ${SHARD_CASES}")
  math(EXPR size "(${total} + ${shards} - 1) / ${shards}")
  set(first 0)
  while(first LESS total)
    math(EXPR last "${first} + ${size}")
    if(last GREATER total)
      set(last ${total})
    endif()
    math(EXPR count "${last} - ${first}")
    list(SUBLIST cases ${first} ${count} shard)
    list(GET shard 0 head)
    add_shard("${NAME}/${head}" shard)
    set(first ${last})
  endwhile()
endif()
file(WRITE "${OUT}" "${script}")
