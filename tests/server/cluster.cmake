# Several runner-server processes on one PostgreSQL database (the private one of the run; skipped without it).
# Real programs in real time: labelled postgres, so they run once, in the plain pass.
runner_add_test(server_cluster_tests LABEL postgres
    SOURCES ClusterTest.cpp
    LIBS runner_server_core PkgConfig::SERVER_TEST_HTTPLIB)
target_compile_definitions(server_cluster_tests PRIVATE RUNNER_TABLES_DIR="${RUNNER_RESOURCE_DIR}/tables"
    RUNNER_SERVER_BINARY="$<TARGET_FILE:runner-server>" RUNNER_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
add_dependencies(server_cluster_tests runner_resources runner-server)
