# kavro_library(<name> SOURCES ... [PUBLIC_DEPS ...] [PRIVATE_DEPS ...] [QT])
# One static library per folder. Headers are included from the source root:
#   #include "platform/db/table.h"
function(kavro_library name)
    cmake_parse_arguments(A "QT" "" "SOURCES;PUBLIC_DEPS;PRIVATE_DEPS" ${ARGN})
    add_library(${name} STATIC ${A_SOURCES})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${A_PUBLIC_DEPS} PRIVATE ${A_PRIVATE_DEPS})
    if(A_QT)
        set_target_properties(${name} PROPERTIES AUTOMOC ON)
    endif()
endfunction()

# kavro_test(<name> SOURCES ... DEPS ... [QT])
# A GoogleTest executable registered with CTest. Tests run with the offscreen Qt
# platform, in their own scratch HOME so nothing touches the user's settings.
function(kavro_test name)
    if(NOT KAVRO_BUILD_TESTS)
        return()
    endif()
    cmake_parse_arguments(A "QT" "" "SOURCES;DEPS" ${ARGN})
    add_executable(${name} ${A_SOURCES})
    target_link_libraries(${name} PRIVATE ${A_DEPS} GTest::gtest_main GTest::gmock)
    target_compile_definitions(${name} PRIVATE
        KAVRO_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
        KAVRO_TEST_BINARY_DIR="${CMAKE_CURRENT_BINARY_DIR}")
    if(A_QT)
        set_target_properties(${name} PROPERTIES AUTOMOC ON)
    endif()
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 60
        PROPERTIES
            ENVIRONMENT "QT_QPA_PLATFORM=offscreen;XDG_CONFIG_HOME=${CMAKE_BINARY_DIR}/test-home/config;HOME=${CMAKE_BINARY_DIR}/test-home"
            TIMEOUT 300)
endfunction()
