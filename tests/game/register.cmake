# The registration screen: against a stub API peer that records what is sent (with the screenshot for
# review, saved in shots/register under the build tree), and against the reference server in this process.
find_package(PkgConfig REQUIRED)
pkg_check_modules(CPP_HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
runner_add_test(game_register_tests LABEL threaded
    SOURCES lobby/RegisterTest.cpp lobby/RegisterShotsTest.cpp
    LIBS runner_game PkgConfig::CPP_HTTPLIB)
target_compile_definitions(game_register_tests PRIVATE RUNNER_RESOURCE_DIR="${RUNNER_RESOURCE_DIR}"
    RUNNER_REGISTER_SHOTS_DIR="${CMAKE_BINARY_DIR}/shots/register")
target_include_directories(game_register_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
add_dependencies(game_register_tests runner_resources)

runner_add_test(game_register_server_tests LABEL integration
    SOURCES lobby/RegisterServerTest.cpp
    LIBS runner_game runner_server_core PkgConfig::CPP_HTTPLIB)
target_compile_definitions(game_register_server_tests PRIVATE RUNNER_RESOURCE_DIR="${RUNNER_RESOURCE_DIR}"
    RUNNER_TABLES_DIR="${RUNNER_RESOURCE_DIR}/tables")
target_include_directories(game_register_server_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
add_dependencies(game_register_server_tests runner_resources)
