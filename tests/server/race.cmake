# The race server against raw sockets, its rules on their own; its store thread runs beside the loop, so the
# program also runs under ThreadSanitizer. Both servers behind a balancer (ProxyTest) and the registry of friends'
# rooms are here too.
runner_add_test(race_server_tests LABEL threaded
    SOURCES RaceServerTest.cpp RaceRulesTest.cpp RaceCrowdTest.cpp ProxyTest.cpp RoomRegistryTest.cpp
    LIBS runner_server_core PkgConfig::SERVER_TEST_HTTPLIB)
target_compile_definitions(race_server_tests PRIVATE RUNNER_TABLES_DIR="${RUNNER_RESOURCE_DIR}/tables")
add_dependencies(race_server_tests runner_resources)
