include_guard(GLOBAL)

# sonoplexis_loudspeaker_road(<name> <base folder> GOVERNOR <target> BRIDGE <target>
#                             [HARDWARE_ARGS ...] [GOVERNOR_ARGS ...])
# One loudspeaker on a hub of its own: the hub, the simulated hardware, the
# governor and the bridge start in that order as the tests <name>.start_<stage>,
# each a fixture <name>_<stage> that needs the ones before it, and stop in the
# reverse order. Every process keeps its files under the base folder, so roads
# with different bases run side by side. <name>_FIXTURES, set in the caller's
# scope, lists the four fixtures for the tests that run the PC against it.
function(sonoplexis_loudspeaker_road name base)
    cmake_parse_arguments(PARSE_ARGV 2 road "" "GOVERNOR;BRIDGE" "HARDWARE_ARGS;GOVERNOR_ARGS")
    set(script "${PROJECT_SOURCE_DIR}/tools/road-process.py")
    set(start python3 "${script}" start "${base}")
    add_test(NAME ${name}.start_hub
        COMMAND ${start} hub --fresh --ready "SimDanteHub listening on 127\\.0\\.0\\.1:([0-9]+)"
                -- $<TARGET_FILE:SimDanteHub> --port=0)
    add_test(NAME ${name}.start_hardware
        COMMAND ${start} hardware --ready "loudspeaker hardware ready"
                -- $<TARGET_FILE:SimLoudspeakerHardware> "--governor-root=${base}/governor"
                   "--pipe=${base}/bridge/dev/spi/pipe8" ${road_HARDWARE_ARGS})
    add_test(NAME ${name}.start_governor
        COMMAND ${start} governor --ready "main - starting main loop"
                -- $<TARGET_FILE:${road_GOVERNOR}> "--root=${base}/governor" ${road_GOVERNOR_ARGS})
    add_test(NAME ${name}.start_bridge
        COMMAND ${start} bridge --ready "conmon_handle_networks_changed"
                --env "SONOPLEXIS_ROOT=${base}/bridge" "--env=SONOPLEXIS_DANTE_HUB=127.0.0.1:{hub}"
                --env SONOPLEXIS_DANTE_NAME=Loudspeaker-1
                -- $<TARGET_FILE:${road_BRIDGE}>)
    set(stages hub hardware governor bridge)
    set(before "")
    set(previous "")
    foreach(stage ${stages})
        add_test(NAME ${name}.stop_${stage} COMMAND python3 "${script}" stop "${base}" ${stage})
        set_tests_properties(${name}.start_${stage} PROPERTIES
            FIXTURES_SETUP ${name}_${stage} LABELS e2e TIMEOUT 60)
        set_tests_properties(${name}.stop_${stage} PROPERTIES
            FIXTURES_CLEANUP ${name}_${stage} LABELS e2e TIMEOUT 60)
        if(before)
            set_tests_properties(${name}.start_${stage} PROPERTIES FIXTURES_REQUIRED "${before}")
            # Each stage stops after what stands on it.
            set_tests_properties(${name}.stop_${previous} PROPERTIES DEPENDS ${name}.stop_${stage})
        endif()
        list(APPEND before ${name}_${stage})
        set(previous ${stage})
    endforeach()
    set(${name}_FIXTURES "${before}" PARENT_SCOPE)
endfunction()
