# Runs kavro7 copied into a fresh program folder WORK that holds only bin/init.INI
# from DATA_BIN. Expects exit code 0, the main window's title on stdout, a new
# "projekty" folder and init.INI left as shipped.
#   cmake -DPROGRAM=... -DDATA_BIN=... -DWORK=... [-DLAUNCHER="xvfb-run -a"] -P smoke.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/bin)
file(COPY ${PROGRAM} DESTINATION ${WORK})
file(COPY ${DATA_BIN}/init.INI DESTINATION ${WORK}/bin)
get_filename_component(exe ${PROGRAM} NAME)

separate_arguments(launcher UNIX_COMMAND "${LAUNCHER}")
execute_process(COMMAND ${launcher} ${WORK}/${exe}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
message(STATUS "stdout: ${out}")
if(NOT rc STREQUAL "0")
    message(FATAL_ERROR "kavro7 ended with ${rc}\n${err}")
endif()
if(NOT out MATCHES "KAVRO dla Windows")
    message(FATAL_ERROR "the main window was not shown\n${err}")
endif()
if(NOT IS_DIRECTORY ${WORK}/projekty)
    message(FATAL_ERROR "projekty was not created")
endif()
file(READ ${DATA_BIN}/init.INI shipped)
file(READ ${WORK}/bin/init.INI now)
if(NOT shipped STREQUAL now)
    message(FATAL_ERROR "init.INI was changed:\n${now}")
endif()
if(EXISTS ${WORK}/h.INI)
    message(FATAL_ERROR "the start without login wrote h.INI")
endif()
