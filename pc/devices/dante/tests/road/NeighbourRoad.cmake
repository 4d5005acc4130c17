# The road with two loudspeakers, A (Loudspeaker-1) and B (Loudspeaker-2),
# each with its hardware, governor and bridge on one hub, and A's bottom
# infra-red window facing B's top one through sockets beside the hardware
# folders. It has a base folder of its own, so that it runs beside the
# parameter road. The neighbour entries name the devices' ids only when each
# governor took its MAC from its Dante module, which the governor asks for
# once, at its first contact with the bridge, and which the bridge knows only
# once its network reported it. So each bridge starts, and is ready once it
# holds its MAC, before its governor, whose first contact then finds it there.
add_executable(pc_devices_dante_neighbour_road_tests
    tests/road/NeighbourRoadTest.cpp tests/road/RoadSupport.cpp)
sonoplexis_layer(pc_devices_dante_neighbour_road_tests tool)
sonoplexis_test_program(pc_devices_dante_neighbour_road_tests)
target_link_libraries(pc_devices_dante_neighbour_road_tests PRIVATE roadharness pc_testing GTest::gtest)
target_compile_definitions(pc_devices_dante_neighbour_road_tests PRIVATE ROAD_PROCESS_SCRIPT="${road_script}")
add_dependencies(pc_devices_dante_neighbour_road_tests SimDanteHub SimLoudspeakerHardware LoskGovernorApp dived)
set(ir_base "${road_base}-ir")
set(ir_start python3 "${road_script}" start "${ir_base}")
add_test(NAME pc_devices_dante_neighbour_road.start_hub
    COMMAND ${ir_start} hub --fresh --ready "SimDanteHub listening on 127\\.0\\.0\\.1:([0-9]+)"
            -- $<TARGET_FILE:SimDanteHub> --port=0)
set(ir_stages hub)
foreach(side a b)
    if(side STREQUAL "a")
        set(window "1:${ir_base}/a.ir:${ir_base}/b.ir")
        set(dante_name Loudspeaker-1)
    else()
        set(window "0:${ir_base}/b.ir:${ir_base}/a.ir")
        set(dante_name Loudspeaker-2)
    endif()
    add_test(NAME pc_devices_dante_neighbour_road.start_hardware_${side}
        COMMAND ${ir_start} hardware_${side} --ready "loudspeaker hardware ready"
                -- $<TARGET_FILE:SimLoudspeakerHardware> "--governor-root=${ir_base}/governor_${side}"
                   "--pipe=${ir_base}/bridge_${side}/dev/spi/pipe8" "--ir-window=${window}")
    add_test(NAME pc_devices_dante_neighbour_road.start_bridge_${side}
        COMMAND ${ir_start} bridge_${side} --ready "conmon_handle_networks_changed mac: "
                --env "SONOPLEXIS_ROOT=${ir_base}/bridge_${side}" "--env=SONOPLEXIS_DANTE_HUB=127.0.0.1:{hub}"
                --env SONOPLEXIS_DANTE_NAME=${dante_name}
                -- $<TARGET_FILE:dived>)
    add_test(NAME pc_devices_dante_neighbour_road.start_governor_${side}
        COMMAND ${ir_start} governor_${side} --ready "main - starting main loop"
                -- $<TARGET_FILE:LoskGovernorApp> "--root=${ir_base}/governor_${side}")
    set_tests_properties(pc_devices_dante_neighbour_road.start_hardware_${side} PROPERTIES
        FIXTURES_REQUIRED ir_road_hub)
    set_tests_properties(pc_devices_dante_neighbour_road.start_bridge_${side} PROPERTIES
        FIXTURES_REQUIRED "ir_road_hub;ir_road_hardware_${side}")
    set_tests_properties(pc_devices_dante_neighbour_road.start_governor_${side} PROPERTIES
        FIXTURES_REQUIRED "ir_road_hub;ir_road_hardware_${side};ir_road_bridge_${side}")
    list(APPEND ir_stages hardware_${side} bridge_${side} governor_${side})
endforeach()
foreach(stage ${ir_stages})
    add_test(NAME pc_devices_dante_neighbour_road.stop_${stage}
        COMMAND python3 "${road_script}" stop "${ir_base}" ${stage})
    set_tests_properties(pc_devices_dante_neighbour_road.start_${stage} PROPERTIES
        FIXTURES_SETUP ir_road_${stage} LABELS e2e TIMEOUT 60)
    set_tests_properties(pc_devices_dante_neighbour_road.stop_${stage} PROPERTIES
        FIXTURES_CLEANUP ir_road_${stage} LABELS e2e TIMEOUT 60)
endforeach()
# Each stage stops after what stands on it.
set_tests_properties(pc_devices_dante_neighbour_road.stop_hub PROPERTIES
    DEPENDS "pc_devices_dante_neighbour_road.stop_hardware_a;pc_devices_dante_neighbour_road.stop_hardware_b")
foreach(side a b)
    set_tests_properties(pc_devices_dante_neighbour_road.stop_hardware_${side} PROPERTIES
        DEPENDS pc_devices_dante_neighbour_road.stop_bridge_${side})
    set_tests_properties(pc_devices_dante_neighbour_road.stop_bridge_${side} PROPERTIES
        DEPENDS pc_devices_dante_neighbour_road.stop_governor_${side})
endforeach()
list(TRANSFORM ir_stages PREPEND ir_road_ OUTPUT_VARIABLE ir_fixtures)
add_test(NAME pc_devices_dante_neighbour_road.pc COMMAND pc_devices_dante_neighbour_road_tests)
set_tests_properties(pc_devices_dante_neighbour_road.pc PROPERTIES
    FIXTURES_REQUIRED "${ir_fixtures}"
    ENVIRONMENT "SONOPLEXIS_ROAD_BASE=${ir_base};LC_ALL=C.UTF-8"
    LABELS "e2e;threads" TIMEOUT 240)
sonoplexis_thread_tests(pc_devices_dante_neighbour_road_tests)
