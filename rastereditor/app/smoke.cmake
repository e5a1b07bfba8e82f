# Runs gridell copied into a fresh program folder WORK. Expects exit code 0,
# the window's title on stdout and gridell.cfg written by the closing, with
# the save settings' defaults and ten empty recent files.
#   cmake -DPROGRAM=... -DWORK=... [-DLAUNCHER="xvfb-run -a"] -P smoke.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(COPY ${PROGRAM} DESTINATION ${WORK})
get_filename_component(exe ${PROGRAM} NAME)

separate_arguments(launcher UNIX_COMMAND "${LAUNCHER}")
execute_process(COMMAND ${launcher} ${WORK}/${exe}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
message(STATUS "stdout: ${out}")
if(NOT rc STREQUAL "0")
    message(FATAL_ERROR "gridell ended with ${rc}\n${err}")
endif()
if(NOT out MATCHES "^Gridell - Nowy\n")
    message(FATAL_ERROR "the window was not shown\n${err}")
endif()
if(NOT EXISTS ${WORK}/gridell.cfg)
    message(FATAL_ERROR "closing wrote no gridell.cfg\n${err}")
endif()
file(READ ${WORK}/gridell.cfg cfg)
foreach(line "[Save]" "tif_comp=1" "jpeg_q=75" "make_tfw=0" "[Last_files]" "10=" "[General]")
    string(FIND "${cfg}" "${line}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "gridell.cfg has no \"${line}\":\n${cfg}")
    endif()
endforeach()
