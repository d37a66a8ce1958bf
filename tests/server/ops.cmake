# What an operator sees of the servers: the log's levels, and the metrics scraped from a running server.
runner_add_test(server_ops_tests LABEL threaded
    SOURCES MetricsTest.cpp ServerLogTest.cpp
    LIBS runner_server_core PkgConfig::SERVER_TEST_HTTPLIB)
target_compile_definitions(server_ops_tests PRIVATE RUNNER_TABLES_DIR="${RUNNER_RESOURCE_DIR}/tables")
add_dependencies(server_ops_tests runner_resources)
