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

# The fonts every test sees: a fontconfig configuration of their own that lists
# only the font files scripts/install-deps installs, with its cache in the
# build tree (cmake/fonts.conf.in). FREETYPE_PROPERTIES, which changes how
# glyphs are hinted, and FONTCONFIG_SYSROOT are not passed on.
set(KAVRO_TEST_FONTS_DIR ${CMAKE_BINARY_DIR}/test-fonts)
set(KAVRO_TEST_FONTCONFIG ${KAVRO_TEST_FONTS_DIR}/fonts.conf)
configure_file(${CMAKE_CURRENT_LIST_DIR}/fonts.conf.in ${KAVRO_TEST_FONTCONFIG} @ONLY)
# For tests added with add_test: ENVIRONMENT and ENVIRONMENT_MODIFICATION.
set(KAVRO_TEST_FONT_ENV "FONTCONFIG_FILE=${KAVRO_TEST_FONTCONFIG}")
set(KAVRO_TEST_FONT_ENV_MODIFICATION "FREETYPE_PROPERTIES=unset:" "FONTCONFIG_SYSROOT=unset:")

# kavro_test(<name> SOURCES ... DEPS ... [QT])
# A GoogleTest executable registered with CTest. Tests run with the offscreen Qt
# platform, in their own scratch HOME so nothing touches the user's settings,
# and with the test fonts only.
function(kavro_test name)
    if(NOT KAVRO_BUILD_TESTS)
        return()
    endif()
    cmake_parse_arguments(A "QT" "" "SOURCES;DEPS" ${ARGN})
    add_executable(${name} ${A_SOURCES})
    target_link_libraries(${name} PRIVATE ${A_DEPS} GTest::gtest_main GTest::gmock)
    # The source and binary folders reach the tests through the environment, so
    # that the compile lines do not name the checkout and ccache serves every
    # checkout's build alike.
    target_compile_definitions(${name} PRIVATE
        "KAVRO_SOURCE_DIR=(std::getenv(\"KAVRO_SOURCE_DIR\") ? std::getenv(\"KAVRO_SOURCE_DIR\") : \"\")"
        "KAVRO_TEST_BINARY_DIR=(std::getenv(\"KAVRO_TEST_BINARY_DIR\") ? std::getenv(\"KAVRO_TEST_BINARY_DIR\") : \"\")")
    target_compile_options(${name} PRIVATE -include cstdlib)
    if(A_QT)
        set_target_properties(${name} PROPERTIES AUTOMOC ON)
    endif()
    # The discovered tests get their environment through env(1): the test
    # properties of discovery (CMake 3.25) lose the separators of a list.
    set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR
        "env;-u;FREETYPE_PROPERTIES;-u;FONTCONFIG_SYSROOT;${KAVRO_TEST_FONT_ENV};QT_QPA_PLATFORM=offscreen;KAVRO_SOURCE_DIR=${PROJECT_SOURCE_DIR};KAVRO_TEST_BINARY_DIR=${CMAKE_CURRENT_BINARY_DIR};XDG_CONFIG_HOME=${CMAKE_BINARY_DIR}/test-home/config;HOME=${CMAKE_BINARY_DIR}/test-home;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/scripts/lsan.supp:print_suppressions=0")
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 60
        PROPERTIES TIMEOUT 300)
endfunction()

# kavro_fuzz(<name> SOURCES ... DEPS ... [SEEDS <folder>])
# A libFuzzer target: SOURCES define LLVMFuzzerTestOneInput. In a clang build
# with -DKAVRO_FUZZ=ON it becomes a fuzzer whose short run is a CTest test
# (label "fuzz", KAVRO_FUZZ_SECONDS each, from a fixed seed so that a run
# can be repeated; long runs with random seeds are done by hand). In the ordinary test build the same
# entry point replays the seed inputs, so every seed stays a regression test.
set(KAVRO_FUZZ_SECONDS 15 CACHE STRING "Length of each fuzzer's run in the tests")
if(KAVRO_FUZZ AND NOT TARGET kavro_fuzz_all)
    add_custom_target(kavro_fuzz_all)
endif()
function(kavro_fuzz name)
    cmake_parse_arguments(A "" "SEEDS" "SOURCES;DEPS" ${ARGN})
    if(A_SEEDS AND NOT IS_ABSOLUTE ${A_SEEDS})
        set(A_SEEDS ${CMAKE_CURRENT_SOURCE_DIR}/${A_SEEDS})
    endif()
    if(KAVRO_FUZZ)
        add_executable(${name} ${A_SOURCES})
        target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
        target_link_options(${name} PRIVATE -fsanitize=fuzzer)
        target_link_libraries(${name} PRIVATE ${A_DEPS})
        add_dependencies(kavro_fuzz_all ${name})
        set(corpus ${CMAKE_CURRENT_BINARY_DIR}/${name}_corpus)
        file(MAKE_DIRECTORY ${corpus})
        add_test(NAME ${name}
                 COMMAND ${name} -seed=1 -max_total_time=${KAVRO_FUZZ_SECONDS} -timeout=10 -rss_limit_mb=2048
                         -print_final_stats=1 ${corpus} ${A_SEEDS})
        set_tests_properties(${name} PROPERTIES LABELS fuzz ENVIRONMENT "QT_QPA_PLATFORM=offscreen;${KAVRO_TEST_FONT_ENV}"
                             ENVIRONMENT_MODIFICATION "${KAVRO_TEST_FONT_ENV_MODIFICATION}")
    elseif(KAVRO_BUILD_TESTS)
        add_executable(${name}_replay ${A_SOURCES} ${PROJECT_SOURCE_DIR}/cmake/fuzz_replay_main.cpp)
        target_link_libraries(${name}_replay PRIVATE ${A_DEPS})
        add_test(NAME ${name}_replay COMMAND ${name}_replay ${A_SEEDS})
        set_tests_properties(${name}_replay PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;${KAVRO_TEST_FONT_ENV}"
                             ENVIRONMENT_MODIFICATION "${KAVRO_TEST_FONT_ENV_MODIFICATION}")
    endif()
endfunction()
