# The stadium tab of a real menu: against a stub API server and a raw-socket race peer, and drawn offscreen
# with the tables of the reference server in this process (the screenshot for review is saved in
# shots/stadium under the build tree).
find_package(PkgConfig REQUIRED)
pkg_check_modules(CPP_HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
runner_add_test(game_stadium_tests LABEL threaded
    SOURCES lobby/StadiumTest.cpp
    LIBS runner_game PkgConfig::CPP_HTTPLIB)
target_compile_definitions(game_stadium_tests PRIVATE RUNNER_RESOURCE_DIR="${RUNNER_RESOURCE_DIR}")
target_include_directories(game_stadium_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
add_dependencies(game_stadium_tests runner_resources)

runner_add_test(game_stadium_shots_tests LABEL integration
    SOURCES lobby/StadiumShotsTest.cpp
    LIBS runner_game runner_server_core PkgConfig::CPP_HTTPLIB)
target_compile_definitions(game_stadium_shots_tests PRIVATE RUNNER_RESOURCE_DIR="${RUNNER_RESOURCE_DIR}"
    RUNNER_TABLES_DIR="${RUNNER_RESOURCE_DIR}/tables" RUNNER_STADIUM_SHOTS_DIR="${CMAKE_BINARY_DIR}/shots/stadium")
target_include_directories(game_stadium_shots_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
add_dependencies(game_stadium_shots_tests runner_resources)
