# The infra-red neighbour query on the road with two loudspeakers, once with
# each line's: the reference's, the subwoofer line's and the platform's. Each road has a
# base folder of its own, so that it runs beside the parameter road.
include(${CMAKE_CURRENT_LIST_DIR}/NeighbourRoadFixtures.cmake)
add_executable(pc_devices_dante_neighbour_road_tests
    tests/road/NeighbourRoadTest.cpp tests/road/RoadSupport.cpp)
sonoplexis_layer(pc_devices_dante_neighbour_road_tests tool)
sonoplexis_test_program(pc_devices_dante_neighbour_road_tests)
target_link_libraries(pc_devices_dante_neighbour_road_tests PRIVATE roadharness pc_testing GTest::gtest)
target_compile_definitions(pc_devices_dante_neighbour_road_tests PRIVATE ROAD_PROCESS_SCRIPT="${road_script}")
sonoplexis_neighbour_road(pc_devices_dante_neighbour_road "${road_base}-ir" pc_devices_dante_neighbour_road_tests)
sonoplexis_neighbour_road(pc_devices_dante_drup_neighbour_road "${road_base}-drup"
    pc_devices_dante_neighbour_road_tests LINE drup)
sonoplexis_neighbour_road(pc_devices_dante_yub_neighbour_road "${road_base}-yub"
    pc_devices_dante_neighbour_road_tests LINE yub)
