# Requests built to hurt the server (deep nesting, compressed bodies), on real sockets; its worker threads
# have the smaller stacks of the ThreadSanitizer build there.
runner_add_test(server_hostile_tests LABEL threaded
    SOURCES HostileRequestTest.cpp
    LIBS runner_server_core PkgConfig::SERVER_TEST_HTTPLIB)
target_compile_definitions(server_hostile_tests PRIVATE RUNNER_TABLES_DIR="${RUNNER_RESOURCE_DIR}/tables")
add_dependencies(server_hostile_tests runner_resources)
