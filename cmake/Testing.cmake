include(GoogleTest)

# Test programs are built for compile speed, not run speed: their own sources are
# compiled without optimisation and with line tables only; the libraries under test keep
# the product's optimisation and debug information. The file names that test failures
# print are relative to the tree, so that a clone elsewhere compiles the same text and
# ccache can reuse it.
function(sonoplexis_test_program target)
    target_compile_options(${target} PRIVATE
        "$<$<COMPILE_LANGUAGE:CXX>:-O0;-g1;-fmacro-prefix-map=${PROJECT_SOURCE_DIR}/=>")
endfunction()

# sonoplexis_add_gtest(<target> SOURCES ... LIBS ... [LABELS ...] [GERMAN_FILTER <gtest filter>] [THREADS] [XVFB])
# THREADS marks a program whose tests run work on several threads at once;
# ./dev.sh test --tsan builds and runs only those, under ThreadSanitizer.
# Every test runs in the C locale (the shared test main picks the offscreen Qt
# platform unless one is set); the tests that
# GERMAN_FILTER selects run a second time under de_DE.UTF-8, where the decimal
# separator is a comma.
# PLAIN builds the tests with GoogleTest's own main and without Qt, for code
# that must not link it (the loudspeaker daemons).
# XVFB runs every test on an X server of its own (xvfb-run, with Mesa's software
# OpenGL) on Qt's xcb platform, for the OpenGL views. Those tests run one at a time:
# xvfb-run -a looks for a free display number, and two starting together may take
# the same one.
function(sonoplexis_add_gtest target)
    cmake_parse_arguments(T "PLAIN;THREADS;XVFB" "GERMAN_FILTER" "SOURCES;LIBS;LABELS" ${ARGN})
    if(NOT T_LABELS)
        set(T_LABELS unit)
    endif()
    add_executable(${target} ${T_SOURCES})
    sonoplexis_layer(${target} tool)
    sonoplexis_test_program(${target})
    if(T_PLAIN)
        target_link_libraries(${target} PRIVATE ${T_LIBS} GTest::gtest_main GTest::gmock)
    else()
        target_link_libraries(${target} PRIVATE ${T_LIBS} pc_testing GTest::gtest GTest::gmock)
    endif()
    set(extra_properties "")
    if(T_XVFB)
        set_property(TARGET ${target} PROPERTY CROSSCOMPILING_EMULATOR
            env QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24")
        set(extra_properties RESOURCE_LOCK xvfb)
    endif()
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
        PROPERTIES LABELS "${T_LABELS}" ENVIRONMENT LC_ALL=C.UTF-8 ${extra_properties})
    if(T_THREADS)
        set_property(GLOBAL APPEND PROPERTY SONOPLEXIS_THREAD_TESTS ${target})
    endif()
    if(T_GERMAN_FILTER)
        gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
            TEST_SUFFIX .de_DE TEST_FILTER "${T_GERMAN_FILTER}"
            PROPERTIES LABELS "${T_LABELS}" ENVIRONMENT LC_ALL=de_DE.UTF-8)
    endif()
endfunction()

# The programs marked THREADS: a target that builds them alone, and a list of
# their files, one a line, which ./dev.sh test --tsan runs.
function(sonoplexis_write_thread_tests file)
    get_property(targets GLOBAL PROPERTY SONOPLEXIS_THREAD_TESTS)
    add_custom_target(thread-tests DEPENDS ${targets})
    set(lines "")
    foreach(target IN LISTS targets)
        list(APPEND lines "$<TARGET_FILE:${target}>")
    endforeach()
    list(JOIN lines "\n" text)
    file(GENERATE OUTPUT "${file}" CONTENT "${text}\n")
endfunction()
