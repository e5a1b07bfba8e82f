# Runs symbolarz copied into the bin folder of a fresh program folder WORK
# with the shipped libraries from DATA_BIN, as the main program starts it.
# Expects exit code 0 and the window's title and the language taken on
# stdout; then, with the 1:5000 element file gone, no window and exit code 1
# (without a launcher only).
#   cmake -DPROGRAM=... -DDATA_BIN=... -DWORK=... [-DLAUNCHER="xvfb-run -a"] -P smoke.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/bin)
file(COPY ${PROGRAM} DESTINATION ${WORK}/bin)
file(GLOB libraries ${DATA_BIN}/sr__*.dat ${DATA_BIN}/sr1_*.d32)
file(COPY ${libraries} DESTINATION ${WORK}/bin)
get_filename_component(exe ${PROGRAM} NAME)

separate_arguments(launcher UNIX_COMMAND "${LAUNCHER}")
execute_process(COMMAND ${launcher} ${WORK}/bin/${exe} 1045
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
message(STATUS "stdout: ${out}")
if(NOT rc STREQUAL "0")
    message(FATAL_ERROR "symbolarz ended with ${rc}\n${err}")
endif()
if(NOT out STREQUAL "Edytor Symboli ver. 1.10\njezyk 1045\n")
    message(FATAL_ERROR "the window was not shown as started\n${err}")
endif()

execute_process(COMMAND ${launcher} ${WORK}/bin/${exe} /m
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
if(NOT rc STREQUAL "0" OR NOT out STREQUAL "Edytor Symboli ver. 1.10\n/M\n")
    message(FATAL_ERROR "the frame mode did not open its window (${rc})\n${out}${err}")
endif()

# The refusal opens no window: the offscreen run checks it, without a display server to start.
if(LAUNCHER)
    return()
endif()
file(REMOVE ${WORK}/bin/sr1_5000.d32)
execute_process(COMMAND ${launcher} ${WORK}/bin/${exe} 1045
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
if(NOT rc STREQUAL "1" OR NOT out STREQUAL "" OR NOT err MATCHES "brak plików biblioteki symboli")
    message(FATAL_ERROR "a folder without the 1:5000 elements opened (${rc})\n${out}${err}")
endif()
