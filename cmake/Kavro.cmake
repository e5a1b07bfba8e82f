# Build cost. The test build compiles some 800 files; what keeps it cheap:
#  - unity builds (KAVRO_UNITY, on by default): a target's sources are joined
#    into batches of KAVRO_UNITY_BATCH files (cmake/KavroUnity.cmake, in the
#    order and with the exclusions of CMake's own unity build), so the Qt,
#    GoogleTest and standard headers are parsed once a batch. The files of one batch share one
#    translation unit: names local to a file (static functions, anonymous
#    namespaces, using-declarations) must not collide with those of another
#    file of the same target. Rename a colliding name, or put the file's local
#    helpers in a named namespace (namespace <file>_detail { ... }). A file
#    that cannot join a batch (it #defines what others use, it includes a
#    generated file twice) gets, in its folder's CMakeLists.txt,
#        set_source_files_properties(x.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
#    -DKAVRO_UNITY=OFF builds file by file.
#  - precompiled headers (KAVRO_PCH, gcc only): one for every test executable
#    (GoogleTest, GoogleMock and the standard library, no Qt: cmake/pch/
#    test_pch.h), one for the libraries that use Qt (cmake/pch/qt_pch.h), each
#    built once and shared with REUSE_FROM. Sharing needs the same flags: every
#    test executable links the same Qt modules, every library is built with
#    -fPIC. Adding a header to a precompiled header costs every file that uses it.
#  - one test executable per folder (kavro_test below), and one CTest test
#    per GoogleTest suite (cmake/KavroGTestGroups.cmake): a process starts
#    once for the cases of a suite, not once for each case.
#  - ccache with sloppiness for precompiled headers, and paths relative to the
#    checkout (top-level CMakeLists.txt). The unity batches are our own
#    (cmake/KavroUnity.cmake: CMake's name their files by absolute paths), so
#    a clone in any folder hits what another clone filled, as long as its
#    build folder lies at the same place within it (build/test).
#  - the include-alone check (scripts/check-headers, the CTest test
#    "headers_alone"): every header compiles on its own, which a unity build
#    would otherwise hide.
# Each batch parses the headers its files share once. gcc's Release test build
# cost 2,643 CPU-seconds in batches of 24 against 3,083 in batches of 12 (48
# saved nothing more); clang's sanitizer build, with no precompiled header but
# instrumenting each batch whole, 3,264 in batches of 24 against 3,042.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    set(kavro_batch 24)
else()
    set(kavro_batch 12)
endif()
set(KAVRO_UNITY_BATCH ${kavro_batch} CACHE STRING "Files in one batch of a unity build")
if(KAVRO_UNITY)
    # UNITY_BUILD marks the targets to batch; the batches are made once every
    # target is defined.
    set(CMAKE_UNITY_BUILD ON)
    set(CMAKE_UNITY_BUILD_BATCH_SIZE ${KAVRO_UNITY_BATCH})
    include(${CMAKE_CURRENT_LIST_DIR}/KavroUnity.cmake)
    cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL kavro_unity_all)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        # A batch includes its files as if they were headers, so gcc takes a
        # test fixture in a file's anonymous namespace for one in a header.
        add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Wno-subobject-linkage>)
    endif()
endif()
set(KAVRO_USE_PCH OFF)
if(KAVRO_PCH AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    set(KAVRO_USE_PCH ON)
endif()
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

if(KAVRO_USE_PCH)
    # The libraries' precompiled header, reused by every library that uses Qt.
    add_library(kavro_qt_pch STATIC ${PROJECT_SOURCE_DIR}/cmake/pch/pch.cpp)
    target_link_libraries(kavro_qt_pch PRIVATE Qt6::Widgets Qt6::Gui Qt6::Core)
    # Named from the source root, which is on the include path: the generated
    # cmake_pch.hxx then names no folder of this checkout, and a clean clone
    # finds its compiles in ccache by their text (direct mode) as well.
    target_include_directories(kavro_qt_pch PRIVATE ${PROJECT_SOURCE_DIR})
    target_precompile_headers(kavro_qt_pch PRIVATE "<cmake/pch/qt_pch.h>")
    set_target_properties(kavro_qt_pch PROPERTIES UNITY_BUILD OFF)
endif()

# kavro_library(<name> SOURCES ... [PUBLIC_DEPS ...] [PRIVATE_DEPS ...] [QT])
# One static library per folder. Headers are included from the source root:
#   #include "platform/db/table.h"
function(kavro_library name)
    cmake_parse_arguments(A "QT" "" "SOURCES;PUBLIC_DEPS;PRIVATE_DEPS" ${ARGN})
    if(KAVRO_SHARED_LIBS)
        add_library(${name} SHARED ${A_SOURCES})
        # No <name>_EXPORTS definition: the compile lines stay those of the
        # static build (and its compile cache).
        set_target_properties(${name} PROPERTIES DEFINE_SYMBOL "")
    else()
        add_library(${name} STATIC ${A_SOURCES})
    endif()
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${A_PUBLIC_DEPS} PRIVATE ${A_PRIVATE_DEPS})
    if(KAVRO_SHARED_LIBS)
        # Whoever links the library links its private dependencies too, as
        # with a static library: both builds accept the same link lines.
        foreach(dep IN LISTS A_PRIVATE_DEPS)
            target_link_libraries(${name} INTERFACE "$<LINK_ONLY:${dep}>")
        endforeach()
    endif()
    if(A_QT)
        set_target_properties(${name} PROPERTIES AUTOMOC ON)
        if(KAVRO_USE_PCH)
            target_link_libraries(${name} PRIVATE Qt6::Widgets Qt6::Gui Qt6::Core)
            target_precompile_headers(${name} REUSE_FROM kavro_qt_pch)
        endif()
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

# The test code itself is compiled without optimisation: it runs once, and
# optimising it costs half the compile time of a test file. The libraries it
# tests keep the flags of the build.
# The tests' scratch folders (KAVRO_TEST_BINARY_DIR in their environment),
# when not each test folder's build folder: a folder in memory (scripts/test
# takes one under /dev/shm) spares the disk the files the tests make, write,
# sync and delete. Each test folder's place in it is made when CTest starts.
set(KAVRO_TEST_SCRATCH "" CACHE PATH "Folder for the tests' scratch folders (empty: the build folder)")
set(KAVRO_TEST_OPTIMIZE -O0 CACHE STRING "Optimisation of the test code (not of the libraries it tests)")

# The flags every test executable is compiled with (kavro_test, and the
# precompiled header they share).
function(kavro_test_flags target)
    # The source, build and scratch folders reach the tests through the
    # environment, so that the compile lines do not name the checkout and
    # ccache serves every checkout's build alike.
    target_compile_definitions(${target} PRIVATE
        "KAVRO_SOURCE_DIR=(std::getenv(\"KAVRO_SOURCE_DIR\") ? std::getenv(\"KAVRO_SOURCE_DIR\") : \"\")"
        "KAVRO_TEST_BINARY_DIR=(std::getenv(\"KAVRO_TEST_BINARY_DIR\") ? std::getenv(\"KAVRO_TEST_BINARY_DIR\") : \"\")"
        "KAVRO_BUILD_DIR=(std::getenv(\"KAVRO_BUILD_DIR\") ? std::getenv(\"KAVRO_BUILD_DIR\") : \"\")")
    target_compile_options(${target} PRIVATE -include cstdlib ${KAVRO_TEST_OPTIMIZE})
    if(KAVRO_FUZZ)
        # The fuzzers' coverage instrumentation is for the libraries they reach;
        # in the tests' own code it only costs compile and run time.
        target_compile_options(${target} PRIVATE -fno-sanitize=fuzzer-no-link)
    endif()
    # The same Qt modules for all, so that they share one precompiled header.
    target_link_libraries(${target} PRIVATE GTest::gtest GTest::gmock Qt6::Widgets Qt6::Gui Qt6::Core Qt6::Test)
endfunction()

if(KAVRO_BUILD_TESTS)
    find_package(Qt6 REQUIRED COMPONENTS Test)
    # Qt Test names each target's own folders in its definitions
    # (QT_TESTCASE_BUILDDIR, QT_TESTCASE_SOURCEDIR, for QFINDTESTDATA, which the
    # tests do not use): they would keep the test executables from sharing a
    # precompiled header and name the checkout in every compile line.
    set_property(TARGET Qt6::Test PROPERTY INTERFACE_COMPILE_DEFINITIONS QT_TESTLIB_LIB)
    if(KAVRO_USE_PCH)
        add_executable(kavro_test_pch ${PROJECT_SOURCE_DIR}/cmake/pch/pch.cpp)
        kavro_test_flags(kavro_test_pch)
        target_link_libraries(kavro_test_pch PRIVATE GTest::gtest_main)
        # From the source root, as the libraries' (above).
        target_include_directories(kavro_test_pch PRIVATE ${PROJECT_SOURCE_DIR})
        target_precompile_headers(kavro_test_pch PRIVATE "<cmake/pch/test_pch.h>")
        set_target_properties(kavro_test_pch PROPERTIES UNITY_BUILD OFF)
    endif()
endif()

# Seconds a test case may take; a suite's test may take that for each of its
# cases, up to the second bound.
set(KAVRO_TEST_CASE_TIMEOUT 300 CACHE STRING "Seconds a GoogleTest case may take")
set(KAVRO_TEST_SUITE_TIMEOUT 1200 CACHE STRING "Seconds a GoogleTest suite may take at most")
# A suite of more cases is run in parts, each a CTest test of its own.
set(KAVRO_TEST_SUITE_PART 16 CACHE STRING "Cases at most in one CTest test")

# kavro_test(<name> SOURCES ... DEPS ... [QT] [OWN_EXECUTABLE])
# GoogleTest cases registered with CTest, one CTest test per test suite (see
# cmake/KavroGTestGroups.cmake; KAVRO_CTEST_CASES=1 ctest ... gives one test
# per case). Tests run
# with the offscreen Qt platform, in their own scratch HOME so nothing touches
# the user's settings, and with the test fonts only.
#
# The cases of every kavro_test of a folder go into one executable,
# <folder path with _>, e.g. map/window/tests -> map_window_tests (with _gui
# or _widgets after it for tests that run in a QGuiApplication or a
# QApplication of platform/testsupport): linking is
# the costly step, and the executables of a folder link nearly the same
# libraries. Their SOURCES and DEPS add up; the compile definitions and
# dependencies a folder adds go to that executable: use
# kavro_test_target(<var> <name>) to get it. A call whose sources define
# main() (a QApplication around the tests), or that says OWN_EXECUTABLE, keeps
# an executable of its own named <name>. Calls that name the same MAIN source
# (a main() shared by them, e.g. one that makes the QApplication) share one
# executable, <folder>_<MAIN's name>. Names of test cases (Suite.Case) and of
# functions outside anonymous namespaces must be unique within a folder.
function(kavro_test name)
    if(NOT KAVRO_BUILD_TESTS)
        return()
    endif()
    cmake_parse_arguments(A "QT;OWN_EXECUTABLE" "MAIN" "SOURCES;DEPS" ${ARGN})
    set(own ${A_OWN_EXECUTABLE})
    # The Qt application the tests run in (platform/testsupport's global test
    # environments, found in the sources and the headers they include): one
    # executable of a folder for each, since the first environment to start
    # makes the application for all.
    set(kind "")
    foreach(s IN LISTS A_SOURCES)
        get_filename_component(path ${s} ABSOLUTE)
        if(NOT EXISTS ${path})
            continue()
        endif()
        file(STRINGS ${path} mains REGEX "^[ \t]*int[ \t]+main[ \t]*\\(")
        if(mains)
            set(own ON)
        endif()
        set(texts ${path})
        file(STRINGS ${path} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
        foreach(inc IN LISTS includes)
            string(REGEX REPLACE ".*\"([^\"]+)\".*" "\\1" inc "${inc}")
            foreach(dir ${CMAKE_CURRENT_SOURCE_DIR} ${PROJECT_SOURCE_DIR})
                if(EXISTS ${dir}/${inc})
                    list(APPEND texts ${dir}/${inc})
                    break()
                endif()
            endforeach()
        endforeach()
        foreach(t IN LISTS texts)
            file(STRINGS ${t} envs REGEX "qt_(widgets|gui)_environment\\.h")
            if(envs MATCHES "widgets")
                set(kind _widgets)
            elseif(envs MATCHES "gui" AND NOT kind)
                set(kind _gui)
            endif()
        endforeach()
    endforeach()
    if(A_MAIN)
        file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
        string(REPLACE "/" "_" exe "${folder}")
        get_filename_component(main_name ${A_MAIN} NAME_WE)
        set(exe ${exe}_${main_name})
        if(NOT TARGET ${exe})
            list(APPEND A_SOURCES ${A_MAIN})
        endif()
        set(own ON)
    elseif(own)
        set(exe ${name})
    else()
        file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
        string(REPLACE "/" "_" exe "${folder}")
        if(NOT exe MATCHES "tests$")
            set(exe ${exe}_tests)
        endif()
        set(exe ${exe}${kind})
    endif()
    set_property(DIRECTORY PROPERTY KAVRO_TEST_TARGET_${name} ${exe})
    if(TARGET ${exe})
        target_sources(${exe} PRIVATE ${A_SOURCES})
    else()
        add_executable(${exe} ${A_SOURCES})
        kavro_test_flags(${exe})
        if(NOT own)
            target_link_libraries(${exe} PRIVATE GTest::gtest_main)
        endif()
        if(KAVRO_USE_PCH)
            target_precompile_headers(${exe} REUSE_FROM kavro_test_pch)
        endif()
        # Where the tests make their scratch folders: the folder's build
        # folder, or its place under KAVRO_TEST_SCRATCH.
        if(KAVRO_TEST_SCRATCH)
            file(RELATIVE_PATH scratch ${CMAKE_BINARY_DIR} ${CMAKE_CURRENT_BINARY_DIR})
            set(scratch ${KAVRO_TEST_SCRATCH}/${scratch})
        else()
            set(scratch ${CMAKE_CURRENT_BINARY_DIR})
        endif()
        # The tests get their environment through env(1), which runs them.
        set(emulator "env;-u;FREETYPE_PROPERTIES;-u;FONTCONFIG_SYSROOT;${KAVRO_TEST_FONT_ENV};QT_QPA_PLATFORM=offscreen;KAVRO_SOURCE_DIR=${PROJECT_SOURCE_DIR};KAVRO_BUILD_DIR=${CMAKE_BINARY_DIR};KAVRO_TEST_BINARY_DIR=${scratch};XDG_CONFIG_HOME=${CMAKE_BINARY_DIR}/test-home/config;HOME=${CMAKE_BINARY_DIR}/test-home;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/scripts/lsan.supp:print_suppressions=0")
        set_target_properties(${exe} PROPERTIES CROSSCOMPILING_EMULATOR "${emulator}")
        # Its cases are listed when CTest starts, once after each build of it,
        # and registered one CTest test per suite (cmake/KavroGTestGroups.cmake).
        set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${exe}_include.cmake)
        file(GENERATE OUTPUT ${include_file} CONTENT
            "set(KAVRO_GTEST_EXE [==[$<TARGET_FILE:${exe}>]==])
set(KAVRO_GTEST_NAME [==[${exe}]==])
set(KAVRO_GTEST_EMULATOR [==[${emulator}]==])
set(KAVRO_GTEST_DIR [==[${CMAKE_CURRENT_BINARY_DIR}]==])
set(KAVRO_GTEST_SCRATCH [==[${scratch}]==])
set(KAVRO_GTEST_TIMEOUT ${KAVRO_TEST_CASE_TIMEOUT})
set(KAVRO_GTEST_TIMEOUT_MAX ${KAVRO_TEST_SUITE_TIMEOUT})
set(KAVRO_GTEST_PART ${KAVRO_TEST_SUITE_PART})
include([==[${PROJECT_SOURCE_DIR}/cmake/KavroGTestGroups.cmake]==])
")
        set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
    endif()
    target_link_libraries(${exe} PRIVATE ${A_DEPS})
    if(A_QT)
        set_target_properties(${exe} PROPERTIES AUTOMOC ON)
    endif()
endfunction()

# kavro_test_target(<var> <name>): the executable that holds kavro_test <name>
# of this folder (empty when tests are not built).
function(kavro_test_target var name)
    get_property(exe DIRECTORY PROPERTY KAVRO_TEST_TARGET_${name})
    set(${var} "${exe}" PARENT_SCOPE)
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
        # Each fuzzer runs in a folder of its own: what one writes there (its
        # artifacts) is not seen by another that checks its working folder.
        set(work ${CMAKE_CURRENT_BINARY_DIR}/${name}_work)
        file(MAKE_DIRECTORY ${corpus} ${work})
        add_test(NAME ${name}
                 COMMAND ${name} -seed=1 -max_total_time=${KAVRO_FUZZ_SECONDS} -timeout=10 -rss_limit_mb=2048
                         -print_final_stats=1 ${corpus} ${A_SEEDS}
                 WORKING_DIRECTORY ${work})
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
