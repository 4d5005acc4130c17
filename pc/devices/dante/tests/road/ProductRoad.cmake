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
    set(start python3 "${road_script}" start "${base}")
    add_test(NAME ${name}.start_hub
        COMMAND ${start} hub --fresh --ready "SimDanteHub listening on 127\\.0\\.0\\.1:([0-9]+)"
                -- $<TARGET_FILE:SimDanteHub> --port=0)
    add_test(NAME ${name}.start_hardware
        COMMAND ${start} hardware --ready "loudspeaker hardware ready"
                -- $<TARGET_FILE:SimLoudspeakerHardware> "--governor-root=${base}/governor"
                   "--pipe=${base}/bridge/dev/spi/pipe8" "--board=${line}" --sweep-measures)
    add_test(NAME ${name}.start_governor
        COMMAND ${start} governor --ready "main - starting main loop"
                -- $<TARGET_FILE:${governor}> "--root=${base}/governor")
    add_test(NAME ${name}.start_bridge
        COMMAND ${start} bridge --ready "conmon_handle_networks_changed"
                --env "SONOPLEXIS_ROOT=${base}/bridge" "--env=SONOPLEXIS_DANTE_HUB=127.0.0.1:{hub}"
                --env SONOPLEXIS_DANTE_NAME=Loudspeaker-1
                -- $<TARGET_FILE:${bridge}>)
    add_test(NAME ${name}.pc COMMAND pc_devices_dante_product_road_tests)
    foreach(stage hub hardware governor bridge)
        add_test(NAME ${name}.stop_${stage} COMMAND python3 "${road_script}" stop "${base}" ${stage})
        set_tests_properties(${name}.start_${stage} PROPERTIES
            FIXTURES_SETUP ${name}_${stage} LABELS e2e TIMEOUT 60)
        set_tests_properties(${name}.stop_${stage} PROPERTIES
            FIXTURES_CLEANUP ${name}_${stage} LABELS e2e TIMEOUT 60)
    endforeach()
    set_tests_properties(${name}.start_hardware PROPERTIES FIXTURES_REQUIRED ${name}_hub)
    set_tests_properties(${name}.start_governor PROPERTIES FIXTURES_REQUIRED "${name}_hub;${name}_hardware")
    set_tests_properties(${name}.start_bridge PROPERTIES
        FIXTURES_REQUIRED "${name}_hub;${name}_hardware;${name}_governor")
    set_tests_properties(${name}.stop_hub PROPERTIES DEPENDS ${name}.stop_hardware)
    set_tests_properties(${name}.stop_hardware PROPERTIES DEPENDS ${name}.stop_governor)
    set_tests_properties(${name}.stop_governor PROPERTIES DEPENDS ${name}.stop_bridge)
    set_tests_properties(${name}.pc PROPERTIES
        FIXTURES_REQUIRED "${name}_hub;${name}_hardware;${name}_governor;${name}_bridge"
        ENVIRONMENT "SONOPLEXIS_ROAD_BASE=${base};SONOPLEXIS_ROAD_LINE=${line};LC_ALL=C.UTF-8"
        LABELS e2e TIMEOUT 240)
endforeach()
