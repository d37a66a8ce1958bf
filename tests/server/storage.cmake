# The store's own failures: damaged, foreign, read-only and full databases against the real servers (each case in a
# child process, some on a disk of their own), and the log of failures during service.
runner_add_test(server_storage_tests LABEL integration
    SOURCES DamagedDatabaseTest.cpp FailureLogTest.cpp
    LIBS runner_server_core PkgConfig::SERVER_TEST_HTTPLIB)
target_compile_definitions(server_storage_tests PRIVATE RUNNER_TABLES_DIR="${RUNNER_RESOURCE_DIR}/tables")
add_dependencies(server_storage_tests runner_resources)
