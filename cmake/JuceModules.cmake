# juce_core, juce_events and juce_cryptography as one static library for the PC program.
set(JUCE_MODULES_DIR "${CMAKE_BINARY_DIR}/deps/juce/modules" CACHE PATH "Folder holding the JUCE 7 modules")
if(NOT EXISTS "${JUCE_MODULES_DIR}/juce_core/juce_core.h")
    message(FATAL_ERROR "JUCE modules not found in ${JUCE_MODULES_DIR}; run ./dev.sh setup")
endif()

add_library(juce_modules STATIC
    "${JUCE_MODULES_DIR}/juce_core/juce_core.cpp"
    "${JUCE_MODULES_DIR}/juce_events/juce_events.cpp"
    "${JUCE_MODULES_DIR}/juce_cryptography/juce_cryptography.cpp")
sonoplexis_layer(juce_modules pc:1)
target_include_directories(juce_modules SYSTEM PUBLIC "${JUCE_MODULES_DIR}")
target_compile_definitions(juce_modules PUBLIC
    JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1
    JUCE_DONT_DECLARE_PROJECTINFO=1
    JUCE_STANDALONE_APPLICATION=0
    JUCE_MODAL_LOOPS_PERMITTED=1
    JUCE_USE_CURL=0
    JUCE_WEB_BROWSER=0
    JUCE_INCLUDE_ZLIB_CODE=0
    JUCE_MODULE_AVAILABLE_juce_core=1
    JUCE_MODULE_AVAILABLE_juce_events=1
    JUCE_MODULE_AVAILABLE_juce_cryptography=1)
# JUCE's own code keeps its optimisation but line tables at most of debug information: its
# full debug information costs a quarter of the compile time of its largest source.
target_compile_options(juce_modules PRIVATE -w ${SONOPLEXIS_LINE_TABLES})
# JUCE copies an empty memory block (every copied URL has one) with memcpy from a null
# pointer; the sanitizers' builds leave that one check out of its code alone.
if(SONOPLEXIS_SANITIZE OR SONOPLEXIS_FUZZ)
    target_compile_options(juce_modules PRIVATE -fno-sanitize=nonnull-attribute)
endif()
find_package(Threads REQUIRED)
target_link_libraries(juce_modules PUBLIC Threads::Threads ZLIB::ZLIB ${CMAKE_DL_LIBS} rt)
# Each module source is already the whole module; they are not compiled together.
set_target_properties(juce_modules PROPERTIES POSITION_INDEPENDENT_CODE ON UNITY_BUILD OFF)
