# Registers the GoogleTest cases of one test executable with CTest, read by
# CTest before it runs (each executable's <exe>_include.cmake sets the
# variables below and includes this file).
#
# One CTest test per test suite, named after the suite (a parameterised or
# typed suite per instance: Instance/Suite, Suite/0), a large suite in parts
# (Suite#1, Suite#2, ...): the process starts once for the cases of a test,
# which under the sanitizers costs more than most cases. With KAVRO_CTEST_CASES=1 in the environment every case is a
# test of its own, Suite.Case, as a developer wants when running one case
# alone (ctest -R 'Suite\.Case').
#
#   KAVRO_GTEST_EXE       the executable
#   KAVRO_GTEST_NAME      its target's name (for the test that says it is not built)
#   KAVRO_GTEST_EMULATOR  the command that runs it (env(1) with the tests' environment)
#   KAVRO_GTEST_DIR       the working folder of its tests
#   KAVRO_GTEST_SCRATCH   the folder its tests make their scratch folders in
#   KAVRO_GTEST_TIMEOUT   seconds a case may take
#   KAVRO_GTEST_TIMEOUT_MAX  seconds a test of several cases may take at most
#   KAVRO_GTEST_PART      cases at most in one test

if(NOT EXISTS "${KAVRO_GTEST_EXE}")
    add_test(${KAVRO_GTEST_NAME}_NOT_BUILT ${KAVRO_GTEST_NAME}_NOT_BUILT)
    return()
endif()

# Made here, when CTest starts, since it may lie outside the build folder
# (KAVRO_TEST_SCRATCH) in a folder that does not last (/dev/shm).
file(MAKE_DIRECTORY "${KAVRO_GTEST_SCRATCH}")

# The list of cases is kept next to the executable until it is built again.
set(_kavro_list "${KAVRO_GTEST_EXE}.gtest-list")
if(NOT EXISTS "${_kavro_list}" OR
   NOT "${_kavro_list}" IS_NEWER_THAN "${KAVRO_GTEST_EXE}" OR
   NOT "${_kavro_list}" IS_NEWER_THAN "${CMAKE_CURRENT_LIST_FILE}")
    execute_process(
        COMMAND ${KAVRO_GTEST_EMULATOR} "${KAVRO_GTEST_EXE}" --gtest_list_tests
        WORKING_DIRECTORY "${KAVRO_GTEST_DIR}"
        TIMEOUT 60
        OUTPUT_VARIABLE _kavro_out
        ERROR_VARIABLE _kavro_err
        RESULT_VARIABLE _kavro_rc)
    if(NOT _kavro_rc EQUAL 0)
        message(FATAL_ERROR "Listing the tests of ${KAVRO_GTEST_EXE} failed (${_kavro_rc}):\n${_kavro_out}${_kavro_err}")
    endif()
    file(WRITE "${_kavro_list}" "${_kavro_out}")
else()
    file(READ "${_kavro_list}" _kavro_out)
endif()

# A name of GoogleTest's: letters, digits, _ and / (instances, type numbers).
set(_kavro_name "[A-Za-z0-9_/]+")
string(REPLACE ";" "\\;" _kavro_out "${_kavro_out}")
string(REPLACE "\n" ";" _kavro_lines "${_kavro_out}")
set(_kavro_suites)
set(_kavro_suite "")
foreach(_kavro_line IN LISTS _kavro_lines)
    if(_kavro_line MATCHES "^(${_kavro_name})\\.( +#.*)?$")
        set(_kavro_suite "${CMAKE_MATCH_1}")
        list(APPEND _kavro_suites "${_kavro_suite}")
        set(_kavro_count_${_kavro_suite} 0)
        set(_kavro_cases_${_kavro_suite})
    elseif(_kavro_suite AND _kavro_line MATCHES "^  (${_kavro_name})( +#.*)?$")
        math(EXPR _kavro_count_${_kavro_suite} "${_kavro_count_${_kavro_suite}} + 1")
        list(APPEND _kavro_cases_${_kavro_suite} "${CMAKE_MATCH_1}")
    endif()
endforeach()

foreach(_kavro_suite IN LISTS _kavro_suites)
    # Cases GoogleTest leaves out unless asked (DISABLED_) are left out here too.
    if("$ENV{KAVRO_CTEST_CASES}" AND NOT "$ENV{KAVRO_CTEST_CASES}" STREQUAL "0")
        foreach(_kavro_case IN LISTS _kavro_cases_${_kavro_suite})
            if(_kavro_suite MATCHES "^DISABLED_|/DISABLED_" OR _kavro_case MATCHES "^DISABLED_")
                continue()
            endif()
            add_test("${_kavro_suite}.${_kavro_case}" ${KAVRO_GTEST_EMULATOR} "${KAVRO_GTEST_EXE}"
                     "--gtest_filter=${_kavro_suite}.${_kavro_case}")
            set_tests_properties("${_kavro_suite}.${_kavro_case}" PROPERTIES
                WORKING_DIRECTORY "${KAVRO_GTEST_DIR}" TIMEOUT ${KAVRO_GTEST_TIMEOUT})
        endforeach()
    else()
        # A large suite is cut into parts of at most KAVRO_GTEST_PART cases,
        # Suite#1, Suite#2, ..., so that CTest spreads them over its jobs.
        set(_kavro_cases "")
        foreach(_kavro_case IN LISTS _kavro_cases_${_kavro_suite})
            if(NOT _kavro_case MATCHES "^DISABLED_")
                list(APPEND _kavro_cases "${_kavro_suite}.${_kavro_case}")
            endif()
        endforeach()
        list(LENGTH _kavro_cases _kavro_n)
        if(_kavro_n LESS_EQUAL KAVRO_GTEST_PART)
            set(_kavro_parts 1)
        else()
            math(EXPR _kavro_parts "(${_kavro_n} + ${KAVRO_GTEST_PART} - 1) / ${KAVRO_GTEST_PART}")
        endif()
        foreach(_kavro_part RANGE 1 ${_kavro_parts})
            if(_kavro_parts EQUAL 1)
                set(_kavro_test "${_kavro_suite}")
                set(_kavro_filter "${_kavro_suite}.*")
                set(_kavro_count ${_kavro_n})
            else()
                set(_kavro_test "${_kavro_suite}#${_kavro_part}")
                # Parts of nearly equal size.
                math(EXPR _kavro_from "(${_kavro_part} - 1) * ${_kavro_n} / ${_kavro_parts}")
                math(EXPR _kavro_count "${_kavro_part} * ${_kavro_n} / ${_kavro_parts} - ${_kavro_from}")
                list(SUBLIST _kavro_cases ${_kavro_from} ${_kavro_count} _kavro_filter)
                list(JOIN _kavro_filter ":" _kavro_filter)
            endif()
            # A test may take the time of all its cases, up to the bound.
            math(EXPR _kavro_timeout "${KAVRO_GTEST_TIMEOUT} * ${_kavro_count}")
            if(_kavro_timeout LESS KAVRO_GTEST_TIMEOUT)
                set(_kavro_timeout ${KAVRO_GTEST_TIMEOUT})
            elseif(_kavro_timeout GREATER KAVRO_GTEST_TIMEOUT_MAX)
                set(_kavro_timeout ${KAVRO_GTEST_TIMEOUT_MAX})
            endif()
            add_test("${_kavro_test}" ${KAVRO_GTEST_EMULATOR} "${KAVRO_GTEST_EXE}" "--gtest_filter=${_kavro_filter}")
            set_tests_properties("${_kavro_test}" PROPERTIES
                WORKING_DIRECTORY "${KAVRO_GTEST_DIR}" TIMEOUT ${_kavro_timeout})
        endforeach()
    endif()
endforeach()
