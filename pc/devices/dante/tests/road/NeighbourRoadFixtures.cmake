include_guard(GLOBAL)

# sonoplexis_neighbour_road(<name> <base folder> <test program>)
# The road with two loudspeakers, A (Loudspeaker-1) and B (Loudspeaker-2),
# each with its hardware, governor and bridge on one hub, and A's bottom
# infra-red window facing B's top one through sockets beside the hardware
# folders, all under the base folder: its tests are <name>.start_<stage> and
# <name>.stop_<stage>, and <name>.pc runs the program against it. The
# neighbour entries name the devices' ids only when each governor took its
# MAC from its Dante module, which the governor asks for once, at its first
# contact with the bridge, and which the bridge knows only once its network
# reported it. So each bridge starts, and is ready once it holds its MAC,
# before its governor, whose first contact then finds it there.
function(sonoplexis_neighbour_road name base program)
    set(script "${PROJECT_SOURCE_DIR}/tools/road-process.py")
    set(start python3 "${script}" start "${base}")
    add_test(NAME ${name}.start_hub
        COMMAND ${start} hub --fresh --ready "SimDanteHub listening on 127\\.0\\.0\\.1:([0-9]+)"
                -- $<TARGET_FILE:SimDanteHub> --port=0)
    set(stages hub)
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
                       "--pipe=${base}/bridge_${side}/dev/spi/pipe8" "--ir-window=${window}")
        add_test(NAME ${name}.start_bridge_${side}
            COMMAND ${start} bridge_${side} --ready "conmon_handle_networks_changed mac: "
                    --env "SONOPLEXIS_ROOT=${base}/bridge_${side}" "--env=SONOPLEXIS_DANTE_HUB=127.0.0.1:{hub}"
                    --env SONOPLEXIS_DANTE_NAME=${dante_name}
                    -- $<TARGET_FILE:dived>)
        add_test(NAME ${name}.start_governor_${side}
            COMMAND ${start} governor_${side} --ready "main - starting main loop"
                    -- $<TARGET_FILE:LoskGovernorApp> "--root=${base}/governor_${side}")
        set_tests_properties(${name}.start_hardware_${side} PROPERTIES FIXTURES_REQUIRED ${name}_hub)
        set_tests_properties(${name}.start_bridge_${side} PROPERTIES
            FIXTURES_REQUIRED "${name}_hub;${name}_hardware_${side}")
        set_tests_properties(${name}.start_governor_${side} PROPERTIES
            FIXTURES_REQUIRED "${name}_hub;${name}_hardware_${side};${name}_bridge_${side}")
        list(APPEND stages hardware_${side} bridge_${side} governor_${side})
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
    add_test(NAME ${name}.pc COMMAND ${program})
    set_tests_properties(${name}.pc PROPERTIES
        FIXTURES_REQUIRED "${fixtures}"
        ENVIRONMENT "SONOPLEXIS_ROAD_BASE=${base};LC_ALL=C.UTF-8"
        LABELS "e2e;threads" TIMEOUT 240)
    add_dependencies(${program} SimDanteHub SimLoudspeakerHardware LoskGovernorApp dived)
    sonoplexis_thread_tests(${program})
endfunction()
