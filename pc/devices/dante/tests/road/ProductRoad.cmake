# The parameter road with each product build of the governor: the subwoofer
# line's (DrupGovernorApp and DivedDrupApp on a Drup board) and the platform's
# (YubGovernorApp and dived on a Yub board). Each has a base folder of its
# own, so that it runs beside the other roads.
add_executable(pc_devices_dante_product_road_tests
    tests/road/ProductRoadTest.cpp tests/road/RoadSupport.cpp)
sonoplexis_layer(pc_devices_dante_product_road_tests tool)
sonoplexis_test_program(pc_devices_dante_product_road_tests)
target_include_directories(pc_devices_dante_product_road_tests PRIVATE "${PROJECT_SOURCE_DIR}")
target_link_libraries(pc_devices_dante_product_road_tests PRIVATE roadharness pc_testing GTest::gtest)
target_compile_definitions(pc_devices_dante_product_road_tests PRIVATE ROAD_PROCESS_SCRIPT="${road_script}")
add_dependencies(pc_devices_dante_product_road_tests SimDanteHub SimLoudspeakerHardware DrupGovernorApp
    YubGovernorApp DivedDrupApp dived)

foreach(line drup yub)
    if(line STREQUAL "drup")
        set(governor DrupGovernorApp)
        set(bridge DivedDrupApp)
    else()
        set(governor YubGovernorApp)
        set(bridge dived)
    endif()
    set(name pc_devices_dante_${line}_road)
    set(base "${road_base}-${line}-parameters")
    sonoplexis_loudspeaker_road(${name} "${base}" GOVERNOR ${governor} BRIDGE ${bridge}
        HARDWARE_ARGS "--board=${line}" --sweep-measures)
    add_test(NAME ${name}.pc COMMAND pc_devices_dante_product_road_tests)
    set_tests_properties(${name}.pc PROPERTIES
        FIXTURES_REQUIRED "${${name}_FIXTURES}"
        ENVIRONMENT "SONOPLEXIS_ROAD_BASE=${base};SONOPLEXIS_ROAD_LINE=${line};LC_ALL=C.UTF-8"
        LABELS e2e TIMEOUT 240)
endforeach()
