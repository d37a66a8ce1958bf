# The runtime that runs both servers over one database (runner-server's and the game's embedded one), with real
# threads and timers on free ports.
runner_add_test(server_runtime_tests LABEL unit
    SOURCES ServerRuntimeTest.cpp
    LIBS runner_server_core PkgConfig::SERVER_TEST_HTTPLIB)
target_compile_definitions(server_runtime_tests PRIVATE RUNNER_TABLES_DIR="${RUNNER_RESOURCE_DIR}/tables")
add_dependencies(server_runtime_tests runner_resources)
# The real program stopped by signals, and a second one refused the database the first holds.
target_sources(server_process_tests PRIVATE ServerProgramTest.cpp)
