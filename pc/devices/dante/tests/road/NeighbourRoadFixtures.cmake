include_guard(GLOBAL)

# The road's step that sets a module up on its hub.
add_executable(road_hub_command ${CMAKE_CURRENT_LIST_DIR}/RoadHubCommand.cpp)
sonoplexis_layer(road_hub_command tool)
target_link_libraries(road_hub_command PRIVATE sim_dante)

# sonoplexis_neighbour_road(<name> <base folder> <test program> [LINE losk|drup|yub])
# The road with two loudspeakers, A (Loudspeaker-1) and B (Loudspeaker-2),
# each with its hardware, governor and bridge on one hub, and A's bottom
# infra-red window facing B's top one through sockets beside the hardware
# folders, all under the base folder: its tests are <name>.start_<stage> and
# <name>.stop_<stage>, and <name>.pc runs the program against it, told the
# line's product name in SONOPLEXIS_ROAD_PRODUCT. The line (the reference
# build's when not given) picks the governor build, its board, its bridge
# build and what the hub's modules say they are, so that the PC takes the
# devices for that line. The neighbour entries name the devices' ids only
# when each governor took its MAC from its Dante module, which the governor
# asks for once, at its first contact with the bridge, and which the bridge
# knows only once its network reported it. So each bridge starts, and is
# ready once it holds its MAC, before its governor, whose first contact then
# finds it there.
function(sonoplexis_neighbour_road name base program)
    cmake_parse_arguments(PARSE_ARGV 3 road "" "LINE" "")
    if(NOT road_LINE OR road_LINE STREQUAL "losk")
        set(governor LoskGovernorApp)
        set(board losk)
        set(bridge dived)
        set(product Losk)
        set(model "")
    elseif(road_LINE STREQUAL "drup")
        set(governor DrupGovernorApp)
        set(board drup)
        set(bridge DivedDrupApp)
        set(product Drup)
        set(model "DRUP DRUP")
    elseif(road_LINE STREQUAL "yub")
        set(governor YubGovernorApp)
        set(board yub)
        set(bridge dived)
        set(product MIRT)
        set(model "MIRT MIRT")
    else()
        message(FATAL_ERROR "sonoplexis_neighbour_road: no line ${road_LINE}")
    endif()
    set(script "${PROJECT_SOURCE_DIR}/tools/road-process.py")
    set(start python3 "${script}" start "${base}")
    add_test(NAME ${name}.start_hub
        COMMAND ${start} hub --fresh --ready "SimDanteHub listening on 127\\.0\\.0\\.1:([0-9]+)"
                -- $<TARGET_FILE:SimDanteHub> --port=0)
    set(stages hub)
    set(modules "")
    foreach(side a b)
        if(side STREQUAL "a")
            set(window "1:${base}/a.ir:${base}/b.ir")
            set(dante_name Loudspeaker-1)
        else()
            set(window "0:${base}/b.ir:${base}/a.ir")
            set(dante_name Loudspeaker-2)
        endif()
        add_test(NAME ${name}.start_hardware_${side}
            COMMAND ${start} hardware_${side} --ready "loudspeaker hardware ready"
                    -- $<TARGET_FILE:SimLoudspeakerHardware> "--governor-root=${base}/governor_${side}"
                       "--pipe=${base}/bridge_${side}/dev/spi/pipe8" "--ir-window=${window}"
                       --board=${board})
        add_test(NAME ${name}.start_bridge_${side}
            COMMAND ${start} bridge_${side} --ready "conmon_handle_networks_changed(?: mac)?: "
                    --env "SONOPLEXIS_ROOT=${base}/bridge_${side}" "--env=SONOPLEXIS_DANTE_HUB=127.0.0.1:{hub}"
                    --env SONOPLEXIS_DANTE_NAME=${dante_name}
                    -- $<TARGET_FILE:${bridge}>)
        add_test(NAME ${name}.start_governor_${side}
            COMMAND ${start} governor_${side} --ready "main - starting main loop"
                    -- $<TARGET_FILE:${governor}> "--root=${base}/governor_${side}")
        set_tests_properties(${name}.start_hardware_${side} PROPERTIES FIXTURES_REQUIRED ${name}_hub)
        set_tests_properties(${name}.start_bridge_${side} PROPERTIES
            FIXTURES_REQUIRED "${name}_hub;${name}_hardware_${side}")
        set_tests_properties(${name}.start_governor_${side} PROPERTIES
            FIXTURES_REQUIRED "${name}_hub;${name}_hardware_${side};${name}_bridge_${side}")
        list(APPEND stages hardware_${side} bridge_${side} governor_${side})
        # The module is the hub's once its bridge registered it.
        if(model)
            add_test(NAME ${name}.module_${side}
                COMMAND road_hub_command "${base}" "module ${dante_name} model ${model}")
            set_tests_properties(${name}.module_${side} PROPERTIES
                FIXTURES_SETUP ${name}_module_${side}
                FIXTURES_REQUIRED "${name}_hub;${name}_bridge_${side}"
                LABELS e2e TIMEOUT 60)
            list(APPEND modules ${name}_module_${side})
        endif()
    endforeach()
    foreach(stage ${stages})
        add_test(NAME ${name}.stop_${stage} COMMAND python3 "${script}" stop "${base}" ${stage})
        set_tests_properties(${name}.start_${stage} PROPERTIES
            FIXTURES_SETUP ${name}_${stage} LABELS e2e TIMEOUT 60)
        set_tests_properties(${name}.stop_${stage} PROPERTIES
            FIXTURES_CLEANUP ${name}_${stage} LABELS e2e TIMEOUT 60)
    endforeach()
    # Each stage stops after what stands on it.
    set_tests_properties(${name}.stop_hub PROPERTIES
        DEPENDS "${name}.stop_hardware_a;${name}.stop_hardware_b")
    foreach(side a b)
        set_tests_properties(${name}.stop_hardware_${side} PROPERTIES DEPENDS ${name}.stop_bridge_${side})
        set_tests_properties(${name}.stop_bridge_${side} PROPERTIES DEPENDS ${name}.stop_governor_${side})
    endforeach()
    list(TRANSFORM stages PREPEND ${name}_ OUTPUT_VARIABLE fixtures)
    list(APPEND fixtures ${modules})
    add_test(NAME ${name}.pc COMMAND ${program})
    set_tests_properties(${name}.pc PROPERTIES
        FIXTURES_REQUIRED "${fixtures}"
        ENVIRONMENT "SONOPLEXIS_ROAD_BASE=${base};SONOPLEXIS_ROAD_PRODUCT=${product};LC_ALL=C.UTF-8"
        LABELS "e2e;threads" TIMEOUT 240)
    add_dependencies(${program} SimDanteHub SimLoudspeakerHardware ${governor} ${bridge} road_hub_command)
    sonoplexis_thread_tests(${program})
endfunction()
