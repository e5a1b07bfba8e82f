# Makes the sample project in a fresh program folder WORK (kavro7 and
# bin/init.INI copied in) and starts kavro7 there. Expects the main window's
# title to name the sample project, and a second run of the maker to leave it.
#   cmake -DPROGRAM=... -DMAKER=... -DDATA_BIN=... -DWORK=... -P run_sample.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/bin)
file(COPY ${PROGRAM} DESTINATION ${WORK})
file(COPY ${DATA_BIN}/init.INI DESTINATION ${WORK}/bin)
get_filename_component(exe ${PROGRAM} NAME)

execute_process(COMMAND ${MAKER} ${WORK} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
if(NOT rc STREQUAL "0")
    message(FATAL_ERROR "make_sample_project ended with ${rc}\n${out}${err}")
endif()

execute_process(COMMAND ${WORK}/${exe} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
message(STATUS "stdout: ${out}")
if(NOT rc STREQUAL "0")
    message(FATAL_ERROR "kavro7 ended with ${rc}\n${err}")
endif()
if(NOT out MATCHES "Bieżący projekt: przyklad")
    message(FATAL_ERROR "the sample project was not opened\n${out}\n${err}")
endif()

execute_process(COMMAND ${MAKER} ${WORK} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
if(NOT rc STREQUAL "0" OR NOT out MATCHES "istnieje")
    message(FATAL_ERROR "a second run did not leave the project\n${out}${err}")
endif()
if(NOT IS_DIRECTORY ${WORK}/projekty/przyklad/pomiar.map)
    message(FATAL_ERROR "the map is gone")
endif()
