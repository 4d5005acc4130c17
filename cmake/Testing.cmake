include(GoogleTest)

# Test programs are built for compile speed, not run speed: their own sources are
# compiled without optimisation and with line tables at most; the libraries under test
# keep the product's optimisation and debug information. The file names that test failures
# print are relative to the tree, so that a clone elsewhere compiles the same text and
# ccache can reuse it.
# Under the thread sanitizer they carry definitions of Qt's locking calls that tell
# the sanitizer what orders threads (pc/testing/SanitizerLocks.cpp).
function(sonoplexis_test_flags target)
    target_compile_options(${target} PRIVATE
        "$<$<COMPILE_LANGUAGE:CXX>:-O0;${SONOPLEXIS_LINE_TABLES};-fmacro-prefix-map=${PROJECT_SOURCE_DIR}/=>")
endfunction()

function(sonoplexis_test_program target)
    sonoplexis_test_flags(${target})
    set_property(GLOBAL APPEND PROPERTY SONOPLEXIS_TEST_PROGRAMS ${target})
    if(SONOPLEXIS_SANITIZE_THREAD)
        target_link_libraries(${target} PRIVATE pc_testing_tsan)
    endif()
endfunction()

# sonoplexis_test_slots(<out> LABELS ... [XVFB]): the ctest slots (PROCESSORS) of a test
# with these labels, by the rule below; tests added by hand take theirs from here too.
function(sonoplexis_test_slots out)
    cmake_parse_arguments(S "XVFB" "" "LABELS" ${ARGN})
    set(slots 2)
    if("e2e" IN_LIST S_LABELS AND NOT S_XVFB)
        set(slots 1)
    endif()
    set(${out} ${slots} PARENT_SCOPE)
endfunction()

# sonoplexis_add_gtest(<target> SOURCES ... LIBS ... [LABELS ...] [GERMAN_FILTER <gtest filter>] [THREADS] [XVFB]
#                      [PLAIN | CORE_APPLICATION])
# THREADS marks a program whose code starts threads (see sonoplexis_thread_tests).
# Every test runs in the C locale (the shared test main picks the offscreen Qt
# platform unless one is set); the tests that
# GERMAN_FILTER selects run a second time under de_DE.UTF-8, where the decimal
# separator is a comma.
# PLAIN builds the tests with GoogleTest's own main and without Qt, for code
# that must not link it (the loudspeaker daemons).
# CORE_APPLICATION runs the tests under a QCoreApplication, without widgets and
# without a display, for code that must work without any window.
# XVFB runs every test on an X server of its own (tools/xvfb-test.sh, with Mesa's
# software OpenGL) on Qt's xcb platform, for the OpenGL views; the server picks a
# free display itself, so these tests run side by side like the others.
# ./dev.sh test gives ctest two slots per core: most of an end-to-end test's time
# goes on waiting for its processes, sockets and timers (one slot), unit and gui
# tests take a core (two), and so do the OpenGL tests, whose Mesa software renderer
# draws on one thread (tools/xvfb-test.sh): a renderer spread over every core made
# each of them wait for the whole machine. With four slots per core the tests that
# time their peers failed now and then on a loaded machine.
function(sonoplexis_add_gtest target)
    cmake_parse_arguments(T "PLAIN;CORE_APPLICATION;THREADS;XVFB" "GERMAN_FILTER" "SOURCES;LIBS;LABELS" ${ARGN})
    if(NOT T_LABELS)
        set(T_LABELS unit)
    endif()
    if(T_XVFB)
        sonoplexis_test_slots(slots XVFB LABELS ${T_LABELS})
    else()
        sonoplexis_test_slots(slots LABELS ${T_LABELS})
    endif()
    add_executable(${target} ${T_SOURCES})
    sonoplexis_layer(${target} tool)
    sonoplexis_test_program(${target})
    if(T_PLAIN)
        target_link_libraries(${target} PRIVATE ${T_LIBS} GTest::gtest_main GTest::gmock)
    elseif(T_CORE_APPLICATION)
        target_link_libraries(${target} PRIVATE ${T_LIBS} pc_testing_core GTest::gtest GTest::gmock)
    else()
        target_link_libraries(${target} PRIVATE ${T_LIBS} pc_testing GTest::gtest GTest::gmock)
    endif()
    if(T_XVFB)
        set_property(TARGET ${target} PROPERTY CROSSCOMPILING_EMULATOR
            env QT_QPA_PLATFORM=xcb "${PROJECT_SOURCE_DIR}/tools/xvfb-test.sh")
    endif()
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 TEST_LIST ${target}_TESTS
        PROPERTIES LABELS "${T_LABELS}" PROCESSORS ${slots} ENVIRONMENT LC_ALL=C.UTF-8)
    if(T_THREADS)
        sonoplexis_thread_tests(${target})
        # A second label cannot pass through the discovery's properties, which
        # split every list: a file read after the discovered tests adds it.
        set(labelling "${CMAKE_CURRENT_BINARY_DIR}/${target}_threads.cmake")
        file(WRITE "${labelling}" "if(${target}_TESTS)\n"
            "    set_tests_properties(\${${target}_TESTS} PROPERTIES LABELS \"${T_LABELS};threads\")\n"
            "endif()\n")
        set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${labelling}")
    endif()
    if(T_GERMAN_FILTER)
        gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
            TEST_SUFFIX .de_DE TEST_FILTER "${T_GERMAN_FILTER}"
            PROPERTIES LABELS "${T_LABELS}" PROCESSORS ${slots} ENVIRONMENT LC_ALL=de_DE.UTF-8)
    endif()
endfunction()

# sonoplexis_thread_tests(<target>...): test programs whose code starts threads.
# ./dev.sh test --tsan builds them (target thread-tests) with ThreadSanitizer and
# runs their tests, which carry the label "threads" (tests added by hand take it
# themselves), through ctest.
function(sonoplexis_thread_tests)
    set_property(GLOBAL APPEND PROPERTY SONOPLEXIS_THREAD_TESTS ${ARGN})
endfunction()

function(sonoplexis_add_thread_tests_target)
    get_property(targets GLOBAL PROPERTY SONOPLEXIS_THREAD_TESTS)
    add_custom_target(thread-tests DEPENDS ${targets})
endfunction()

# The X server runner of the XVFB tests: servers started together end on displays
# of their own, take only their own cookie and go with their command.
add_test(NAME xvfb_test_test COMMAND python3 "${PROJECT_SOURCE_DIR}/tools/tests/xvfb_test_test.py")
set_tests_properties(xvfb_test_test PROPERTIES LABELS e2e)
