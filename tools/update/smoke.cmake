# Runs update copied into a fresh program folder WORK beside a temporary left
# by a killed update. Expects exit code 0, the window's title and the page it
# shows for an address that does not answer on stdout, and the temporary gone.
#   cmake -DPROGRAM=... -DWORK=... [-DLAUNCHER="xvfb-run -a"] -P smoke.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/bin)
file(COPY ${PROGRAM} DESTINATION ${WORK})
file(WRITE ${WORK}/.kavro7.Ab12Cd "half")
get_filename_component(exe ${PROGRAM} NAME)

separate_arguments(launcher UNIX_COMMAND "${LAUNCHER}")
execute_process(COMMAND ${launcher} ${WORK}/${exe}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
message(STATUS "stdout: ${out}")
if(NOT rc STREQUAL "0")
    message(FATAL_ERROR "update ended with ${rc}\n${err}")
endif()
if(NOT out MATCHES "^Aktualizacja Kavro\n")
    message(FATAL_ERROR "the window was not shown\n${err}")
endif()
if(NOT out MATCHES "Nie można wyświetlić strony")
    message(FATAL_ERROR "the page of an address that does not answer was not shown\n${err}")
endif()
if(EXISTS ${WORK}/.kavro7.Ab12Cd)
    message(FATAL_ERROR "the temporary of a killed update was left")
endif()
if(EXISTS ${WORK}/kavro7)
    message(FATAL_ERROR "the start made a kavro7")
endif()
