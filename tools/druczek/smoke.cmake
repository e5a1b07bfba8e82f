# Runs druczek copied into a fresh program folder WORK with "1045". Expects
# exit code 0, the window's title, the language and Qt's Polish texts, and
# the program folder's formular as the folder of its file dialogs.
#   cmake -DPROGRAM=... -DWORK=... [-DLAUNCHER="xvfb-run -a"] -P smoke.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/formular)
file(COPY ${PROGRAM} DESTINATION ${WORK})
get_filename_component(exe ${PROGRAM} NAME)

separate_arguments(launcher UNIX_COMMAND "${LAUNCHER}")
execute_process(COMMAND ${launcher} ${WORK}/${exe} 1045
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
message(STATUS "stdout: ${out}")
if(NOT rc STREQUAL "0")
    message(FATAL_ERROR "druczek ended with ${rc}\n${err}")
endif()
if(NOT out MATCHES "^Edytor formularzy\n1045\n")
    message(FATAL_ERROR "the window was not shown with the language\n${err}")
endif()
if(NOT out MATCHES "\n${WORK}/formular\n$")
    message(FATAL_ERROR "the file dialogs do not start in the program folder's formular\n${err}")
endif()
