# The output driver check of the display line end to end: the test starts the
# hub, the display line's hardware, DornetGovernorApp and the bridge as
# processes of its own for each case.
sonoplexis_add_gtest(pc_devices_dante_driver_check_road_tests LABELS e2e
    SOURCES tests/road/DriverCheckRoadTest.cpp
    LIBS pc_devices_dante sim_loudspeaker sim_dante roadharness
    THREADS)
target_compile_definitions(pc_devices_dante_driver_check_road_tests PRIVATE
    DIVED_APP="$<TARGET_FILE:dived>"
    DORNET_GOVERNOR_APP="$<TARGET_FILE:DornetGovernorApp>"
    SIM_DANTE_HUB_APP="$<TARGET_FILE:SimDanteHub>")
add_dependencies(pc_devices_dante_driver_check_road_tests dived DornetGovernorApp SimDanteHub)
