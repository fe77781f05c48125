# How the GoogleTest programs become CTest tests.
#
# One CTest test per case started a process per case: a Qt program, often a
# test peer too, thousands of times, and that start-up was a large part of
# the whole run (system time above all). Here each program is split into a
# few shards instead: after it is built, its cases are listed once and cut
# into consecutive runs of at most ZV_TEST_SHARD_CASES cases, and each run
# is one CTest test that names its cases in --gtest_filter. A failed shard
# prints GoogleTest's own summary, which names each failed case.
#
# The shards are named <program>/<first case>, so `ctest -R` still finds a
# case's neighbourhood; run one case alone with the program and
# --gtest_filter. The shard list is on the command line rather than in
# GoogleTest's sharding variables: a test that starts its own program as a
# child must not hand those on.
#
# gtest_discover_tests keeps its name and arguments (TEST_FILTER,
# EXTRA_ARGS, PROPERTIES, TEST_PREFIX, TEST_SUFFIX, WORKING_DIRECTORY,
# DISCOVERY_TIMEOUT), so a test folder registers its program the usual way.
# RUN_ALONE names cases ("Suite.Case") that need a process of their own (one
# that ends services the others use): each becomes a CTest test of its own,
# <program>/<Suite.Case>, and a name that matches no case stops the build.
# Properties are applied to every shard; a TIMEOUT given is per case and
# grows with the shard. A value that is a list (LABELS "a;b") keeps all its
# items.

# Every shard also writes GoogleTest's XML report into ZV_TEST_REPORTS, one
# file per CTest test: it names each skipped case with its reason, which a
# passed CTest test does not show (scripts/skipped_cases.py reads them).
#
set(ZV_TEST_SHARD_CASES 24 CACHE STRING "Most GoogleTest cases one CTest test (one process) runs")
set(ZV_TEST_REPORTS ${CMAKE_BINARY_DIR}/test-reports)
set(_zv_test_shards_script ${CMAKE_CURRENT_LIST_DIR}/ZvTestShards.cmake)

function(gtest_discover_tests target)
  cmake_parse_arguments(T "NO_PRETTY_TYPES;NO_PRETTY_VALUES"
    "TEST_PREFIX;TEST_SUFFIX;WORKING_DIRECTORY;TEST_LIST;DISCOVERY_TIMEOUT;XML_OUTPUT_DIR;DISCOVERY_MODE"
    "EXTRA_ARGS;PROPERTIES;TEST_FILTER;RUN_ALONE" ${ARGN})
  if(NOT T_WORKING_DIRECTORY)
    set(T_WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  endif()
  if(NOT T_DISCOVERY_TIMEOUT)
    set(T_DISCOVERY_TIMEOUT 60)
  endif()

  # A second registration of the same program (another filter) gets files
  # and names of its own.
  get_property(count TARGET ${target} PROPERTY ZV_TEST_REGISTRATIONS)
  if(NOT count)
    set(count 0)
  endif()
  math(EXPR count "${count} + 1")
  set_property(TARGET ${target} PROPERTY ZV_TEST_REGISTRATIONS ${count})
  set(name ${T_TEST_PREFIX}${target}${T_TEST_SUFFIX})
  if(count GREATER 1)
    set(name ${name}-${count})
  endif()

  # The properties, each with all its values: a word that names a test
  # property starts the next one.
  set(known_properties ATTACHED_FILES ATTACHED_FILES_ON_FAIL COST DEPENDS DISABLED ENVIRONMENT
    ENVIRONMENT_MODIFICATION FAIL_REGULAR_EXPRESSION FIXTURES_CLEANUP FIXTURES_REQUIRED FIXTURES_SETUP
    LABELS MEASUREMENT PASS_REGULAR_EXPRESSION PROCESSORS PROCESSOR_AFFINITY RESOURCE_GROUPS
    RESOURCE_LOCK RUN_SERIAL SKIP_REGULAR_EXPRESSION SKIP_RETURN_CODE TIMEOUT TIMEOUT_AFTER_MATCH
    WILL_FAIL)
  set(props "")
  set(case_timeout "")
  set(key "")
  set(values "")
  foreach(word ${T_PROPERTIES} WORKING_DIRECTORY)
    if(word IN_LIST known_properties OR word STREQUAL "WORKING_DIRECTORY")
      if(key STREQUAL "TIMEOUT")
        set(case_timeout ${values})
      elseif(key)
        string(APPEND props " ${key} [==[${values}]==]")
      endif()
      set(key ${word})
      set(values "")
    else()
      list(APPEND values "${word}")
    endif()
  endforeach()
  string(APPEND props " WORKING_DIRECTORY [==[${T_WORKING_DIRECTORY}]==]")

  set(base "${CMAKE_CURRENT_BINARY_DIR}/${target}-${count}")
  file(GENERATE OUTPUT "${base}_params.cmake" CONTENT
    "set(PROGRAM [==[$<TARGET_FILE:${target}>]==])
set(NAME [==[${name}]==])
set(FILTER [==[${T_TEST_FILTER}]==])
set(ALONE [==[${T_RUN_ALONE}]==])
set(EXTRA_ARGS [==[${T_EXTRA_ARGS}]==])
set(PROPERTIES [===[${props}]===])
set(CASE_TIMEOUT [==[${case_timeout}]==])
set(WORKING_DIR [==[${T_WORKING_DIRECTORY}]==])
set(LIST_TIMEOUT [==[${T_DISCOVERY_TIMEOUT}]==])
set(SHARD_CASES [==[${ZV_TEST_SHARD_CASES}]==])
set(REPORTS [==[${ZV_TEST_REPORTS}]==])
set(OUT [==[${base}_shards.cmake]==])
")
  # The list is written when the program links: a change to how shards are
  # cut relinks it, so that no tree keeps shards of the old kind.
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${_zv_test_shards_script}" "${base}_params.cmake")
  add_custom_command(TARGET ${target} POST_BUILD
    BYPRODUCTS "${base}_shards.cmake"
    COMMAND "${CMAKE_COMMAND}" -D "PARAMS=${base}_params.cmake" -P "${_zv_test_shards_script}"
    VERBATIM)
  file(WRITE "${base}_include.cmake"
    "if(EXISTS \"${base}_shards.cmake\")\n"
    "  include(\"${base}_shards.cmake\")\n"
    "else()\n"
    "  add_test(${name}_NOT_BUILT ${name}_NOT_BUILT)\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${base}_include.cmake")
endfunction()
