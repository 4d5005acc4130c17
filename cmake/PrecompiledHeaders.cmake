# Precompiled headers of the heavy headers that nearly every translation unit parses
# (the standard library, Qt, JUCE, GoogleTest): without them about half of the
# compile time of a batch goes on parsing these again.
# GCC only takes a precompiled header built with the same flags and macros, and a
# target's flags follow from what it links: each kind of target (test program or
# product code, with or without Qt, JUCE, OpenMP) gets one host target that builds
# the header for its kind, and every target of that kind reuses it. A header that
# does not fit a target after all is left unused with a warning (-Winvalid-pch), so
# the build stays right and only loses speed.
# ccache cannot reuse objects compiled on a precompiled header across build folders
# (GCC does not write the same header twice), so the option is off by default where
# ccache is the compiler launcher, as in every folder that shares a cache.
#
# sonoplexis_precompile_headers(<directory>) runs once, after every target is defined.

set(_sonoplexis_pch_default ON)
if(CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache")
    set(_sonoplexis_pch_default OFF)
endif()
option(SONOPLEXIS_PRECOMPILED_HEADERS "Precompile the standard, Qt, JUCE and GoogleTest headers"
    ${_sonoplexis_pch_default})

set(SONOPLEXIS_PCH_STANDARD
    <algorithm> <array> <atomic> <cmath> <cstdint> <cstring> <functional> <map>
    <memory> <mutex> <optional> <set> <string> <utility> <vector>)
set(SONOPLEXIS_PCH_QT
    <QByteArray> <QDebug> <QHash> <QList> <QMap> <QObject> <QPointF>
    <QString> <QStringList> <QVariant> <QVector>)
set(SONOPLEXIS_PCH_JUCE <juce_core/juce_core.h> <juce_events/juce_events.h>)
set(SONOPLEXIS_PCH_GTEST <gtest/gtest.h>)

# The targets whose usage requirements reach the compile of `target`: what it links,
# and what those pass on (not what they link for themselves alone).
function(_sonoplexis_compile_dependencies target out)
    get_target_property(queue ${target} LINK_LIBRARIES)
    set(seen "")
    while(queue)
        list(POP_FRONT queue current)
        if(NOT current OR current MATCHES "^\\$<" OR current IN_LIST seen)
            continue()
        endif()
        # Imported targets found in a folder of their own (OpenMP) are not visible
        # here: their name is enough.
        list(APPEND seen ${current})
        if(NOT TARGET ${current})
            continue()
        endif()
        get_target_property(passed ${current} INTERFACE_LINK_LIBRARIES)
        if(passed)
            list(APPEND queue ${passed})
        endif()
    endwhile()
    set(${out} ${seen} PARENT_SCOPE)
endfunction()

# The host of one kind: an object library with one empty source that links what
# gives the kind its flags and builds the header.
function(_sonoplexis_pch_host kind test qt juce openmp out)
    set(host sonoplexis_pch_${kind})
    if(NOT TARGET ${host})
        set(source "${CMAKE_BINARY_DIR}/pch/${kind}.cpp")
        file(CONFIGURE OUTPUT "${source}" CONTENT "// Builds the precompiled header of one kind of target.\n")
        add_library(${host} OBJECT "${source}")
        sonoplexis_layer(${host} tool)
        set_target_properties(${host} PROPERTIES UNITY_BUILD OFF)
        set(headers ${SONOPLEXIS_PCH_STANDARD})
        if(qt)
            target_link_libraries(${host} PRIVATE Qt5::Core)
            list(APPEND headers ${SONOPLEXIS_PCH_QT})
        endif()
        if(juce)
            target_link_libraries(${host} PRIVATE juce_modules)
            list(APPEND headers ${SONOPLEXIS_PCH_JUCE})
        endif()
        if(openmp)
            find_package(OpenMP REQUIRED)
            target_link_libraries(${host} PRIVATE OpenMP::OpenMP_CXX)
        endif()
        if(test)
            target_link_libraries(${host} PRIVATE GTest::gtest)
            sonoplexis_test_flags(${host})
            list(APPEND headers ${SONOPLEXIS_PCH_GTEST})
        endif()
        list(TRANSFORM headers PREPEND "$<$<COMPILE_LANGUAGE:CXX>:")
        list(TRANSFORM headers APPEND ">")
        target_precompile_headers(${host} PRIVATE ${headers})
    endif()
    set(${out} ${host} PARENT_SCOPE)
endfunction()

function(sonoplexis_precompile_headers directory)
    # The kinds follow GCC's rules for when a header fits (clang builds the fuzzers).
    if(NOT SONOPLEXIS_PRECOMPILED_HEADERS OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        return()
    endif()
    get_property(tests GLOBAL PROPERTY SONOPLEXIS_TEST_PROGRAMS)
    sonoplexis_collect_targets(${directory} targets)
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|OBJECT_LIBRARY)$"
           OR target STREQUAL "juce_modules" OR target MATCHES "^sonoplexis_pch_")
            continue()
        endif()
        _sonoplexis_compile_dependencies(${target} linked)
        set(test OFF)
        set(qt OFF)
        set(juce OFF)
        set(openmp OFF)
        if(target IN_LIST tests)
            set(test ON)
        endif()
        if("Qt5::Core" IN_LIST linked)
            set(qt ON)
        endif()
        if("juce_modules" IN_LIST linked)
            set(juce ON)
        endif()
        if("OpenMP::OpenMP_CXX" IN_LIST linked)
            set(openmp ON)
        endif()
        # Product code without Qt and JUCE (the daemons, the simulated peers) parses
        # little and compiles fast as it is.
        if(NOT test AND NOT qt)
            continue()
        endif()
        set(kind product)
        if(test)
            set(kind test)
        endif()
        foreach(flag qt juce openmp)
            if(${flag})
                string(APPEND kind "_${flag}")
            endif()
        endforeach()
        _sonoplexis_pch_host(${kind} ${test} ${qt} ${juce} ${openmp} host)
        target_precompile_headers(${target} REUSE_FROM ${host})
        # A source with options of its own (a maths mode, say) would not fit the header.
        get_target_property(sources ${target} SOURCES)
        foreach(source IN LISTS sources)
            get_source_file_property(options "${source}" TARGET_DIRECTORY ${target} COMPILE_OPTIONS)
            if(options)
                set_source_files_properties("${source}" TARGET_DIRECTORY ${target}
                    PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
            endif()
        endforeach()
    endforeach()
endfunction()
