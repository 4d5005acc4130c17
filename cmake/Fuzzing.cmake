# Every parser of outside bytes has a fuzz entry point, LLVMFuzzerTestOneInput, in a
# fuzz/ folder beside it, with a corpus/ folder of inputs: seeds, and every input that
# ever showed a fault. The normal build links each entry point to the shared replay
# main, which a unit test runs over the corpus. With SONOPLEXIS_FUZZ (clang only) the
# same target becomes the libFuzzer program, and the whole tree is compiled with the
# fuzzer's coverage and the address and undefined-behaviour sanitizers.
option(SONOPLEXIS_FUZZ "Build the fuzz targets as libFuzzer programs (clang) instead of corpus replays" OFF)

if(SONOPLEXIS_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "SONOPLEXIS_FUZZ needs clang; ./dev.sh fuzz configures it")
    endif()
    # Undefined behaviour stops the run, so that libFuzzer keeps the input.
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
        -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
endif()

# sonoplexis_add_fuzz_target(<target> SOURCE <entry point> CORPUS <folder> LIBS ...)
function(sonoplexis_add_fuzz_target target)
    cmake_parse_arguments(F "" "SOURCE;CORPUS" "LIBS" ${ARGN})
    set(corpus "${CMAKE_CURRENT_SOURCE_DIR}/${F_CORPUS}")
    add_executable(${target} ${F_SOURCE})
    sonoplexis_layer(${target} tool)
    target_include_directories(${target} PRIVATE "${PROJECT_SOURCE_DIR}/tools")
    target_link_libraries(${target} PRIVATE ${F_LIBS})
    if(SONOPLEXIS_FUZZ)
        target_link_options(${target} PRIVATE -fsanitize=fuzzer)
    else()
        target_link_libraries(${target} PRIVATE tools_fuzzreplay)
        add_test(NAME ${target}_replay COMMAND ${target} "${corpus}")
        set_tests_properties(${target}_replay PROPERTIES LABELS unit ENVIRONMENT LC_ALL=C.UTF-8)
    endif()
    set_property(GLOBAL APPEND PROPERTY SONOPLEXIS_FUZZ_TARGETS "${target}\t$<TARGET_FILE:${target}>\t${corpus}")
endfunction()

# One line per fuzz target: name, program, corpus folder; ./dev.sh fuzz reads it.
function(sonoplexis_write_fuzz_targets file)
    get_property(lines GLOBAL PROPERTY SONOPLEXIS_FUZZ_TARGETS)
    list(JOIN lines "\n" text)
    file(GENERATE OUTPUT "${file}" CONTENT "${text}\n")
endfunction()
