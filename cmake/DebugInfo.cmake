# How much debug information the optimised build (RelWithDebInfo) keeps:
#   full   every variable and type, in a .dwo file beside each object (split DWARF):
#          a debugger finds them there, while the programs, which each link most of
#          the product, stay small and link without copying them
#   lines  line tables only: backtraces and the sanitizers' reports name files and
#          lines, the objects are a twentieth of the size, and the libraries compile
#          a fifth faster
#   none   no debug information (backtraces still name functions), for builds whose
#          programs only run their tests once
# The test programs and JUCE keep line tables unless there are none at all.
# ./dev.sh picks one for each build folder (see its profiles); full is the default.
set(SONOPLEXIS_DEBUG_INFO full CACHE STRING "Debug information of the optimised build: full, lines or none")
set_property(CACHE SONOPLEXIS_DEBUG_INFO PROPERTY STRINGS full lines none)

set(SONOPLEXIS_LINE_TABLES -g1)
if(NOT CMAKE_BUILD_TYPE STREQUAL "RelWithDebInfo")
    return()
endif()
if(SONOPLEXIS_DEBUG_INFO STREQUAL "full")
    add_compile_options(-gsplit-dwarf)
elseif(SONOPLEXIS_DEBUG_INFO STREQUAL "lines")
    # A later -g level wins over the build type's -g.
    add_compile_options(-g1)
elseif(SONOPLEXIS_DEBUG_INFO STREQUAL "none")
    add_compile_options(-g0)
    set(SONOPLEXIS_LINE_TABLES -g0)
else()
    message(FATAL_ERROR "SONOPLEXIS_DEBUG_INFO is full, lines or none, not '${SONOPLEXIS_DEBUG_INFO}'")
endif()
