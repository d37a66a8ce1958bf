# The API client against an in-process stub server on a loopback port, and the merge of answers.
find_package(PkgConfig REQUIRED)
pkg_check_modules(CPP_HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
runner_add_test(game_api_tests LABEL threaded
    SOURCES api/ApiClientTest.cpp api/ApiMergeTest.cpp
    LIBS runner_game PkgConfig::CPP_HTTPLIB)
target_compile_definitions(game_api_tests PRIVATE RUNNER_RESOURCE_DIR="${RUNNER_RESOURCE_DIR}")
target_include_directories(game_api_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
add_dependencies(game_api_tests runner_resources)

# The same client against the reference server, in this process on a loopback port.
runner_add_test(game_api_server_tests LABEL integration
    SOURCES api/ApiServerTest.cpp
    LIBS runner_game runner_server_core PkgConfig::CPP_HTTPLIB)
target_compile_definitions(game_api_server_tests PRIVATE RUNNER_RESOURCE_DIR="${RUNNER_RESOURCE_DIR}"
    RUNNER_TABLES_DIR="${RUNNER_RESOURCE_DIR}/tables")
target_include_directories(game_api_server_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
add_dependencies(game_api_server_tests runner_resources)
