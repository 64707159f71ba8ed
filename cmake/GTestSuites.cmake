# tess_discover_suites(<target> [ENVIRONMENT <var=value>...]): registers each
# GoogleTest suite of <target> with CTest as one test, named after the suite,
# that runs the suite's cases in one process. A process for every case paid
# a test executable's start (the sanitizers' and Qt's) once per case, more
# than most cases take; a suite's cases share a fixture and are written to
# run one after another, as GoogleTest runs them by default. The suites are
# listed when CTest starts (gtestsuites.ctest.in), so a new case needs no new
# configure step. A suite whose every case skipped exits with
# TESS_SUITE_SKIPPED (tests/support/testmain.cpp) and is reported as skipped;
# a failing case fails its suite, and its output names the case.
set(TESS_SUITE_SKIPPED 77)
set(TESS_GTEST_SUITES_TEMPLATE ${CMAKE_CURRENT_LIST_DIR}/gtestsuites.ctest.in)

function(tess_discover_suites target)
  cmake_parse_arguments(S "" "" "ENVIRONMENT" ${ARGN})
  set(TARGET ${target})
  set(DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  set(ENVIRONMENT "${S_ENVIRONMENT}")
  set(SKIPPED ${TESS_SUITE_SKIPPED})
  set(script "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake")
  configure_file(${TESS_GTEST_SUITES_TEMPLATE} "${script}.in" @ONLY)
  file(GENERATE OUTPUT "${script}" INPUT "${script}.in")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${script}")
endfunction()
