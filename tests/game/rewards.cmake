# The attendance card: against a stub API peer that records what is sent (with the screenshot for review,
# saved in shots/rewards under the build tree), and against the reference server in this process.
find_package(PkgConfig REQUIRED)
pkg_check_modules(CPP_HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
runner_add_test(game_rewards_tests LABEL threaded
    SOURCES rewards/AttendanceTest.cpp
    LIBS runner_game PkgConfig::CPP_HTTPLIB)
target_compile_definitions(game_rewards_tests PRIVATE RUNNER_RESOURCE_DIR="${RUNNER_RESOURCE_DIR}"
    RUNNER_REWARDS_SHOTS_DIR="${CMAKE_BINARY_DIR}/shots/rewards")
target_include_directories(game_rewards_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
add_dependencies(game_rewards_tests runner_resources)

runner_add_test(game_rewards_server_tests LABEL integration
    SOURCES rewards/AttendanceServerTest.cpp
    LIBS runner_game runner_server_core PkgConfig::CPP_HTTPLIB)
target_compile_definitions(game_rewards_server_tests PRIVATE RUNNER_RESOURCE_DIR="${RUNNER_RESOURCE_DIR}"
    RUNNER_TABLES_DIR="${RUNNER_RESOURCE_DIR}/tables")
target_include_directories(game_rewards_server_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
add_dependencies(game_rewards_server_tests runner_resources)
