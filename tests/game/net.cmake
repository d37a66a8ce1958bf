# The race connection: transport, payloads and the session manager, against a raw-socket race peer.
runner_add_test(game_net_tests LABEL threaded
    SOURCES net/TransportTest.cpp net/TcpManagerTest.cpp
    LIBS runner_game)
target_compile_definitions(game_net_tests PRIVATE RUNNER_RESOURCE_DIR="${RUNNER_RESOURCE_DIR}")
target_include_directories(game_net_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
add_dependencies(game_net_tests runner_resources)
