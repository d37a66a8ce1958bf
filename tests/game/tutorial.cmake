# The tutorial: the overlay's three stages and the tutorial race stepped frame by frame against the reference
# API server in this process; and played end to end in the real program (shots under play-shots/).
find_package(PkgConfig REQUIRED)
pkg_check_modules(CPP_HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
runner_add_test(game_tutorial_tests LABEL threaded SOURCES tutorial/TutorialTest.cpp
    LIBS runner_game runner_server_core PkgConfig::CPP_HTTPLIB)
target_compile_definitions(game_tutorial_tests PRIVATE RUNNER_RESOURCE_DIR="${RUNNER_RESOURCE_DIR}"
    RUNNER_TABLES_DIR="${RUNNER_RESOURCE_DIR}/tables")
target_include_directories(game_tutorial_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
add_dependencies(game_tutorial_tests runner_resources)

runner_add_test(game_tutorial_play_tests LABEL e2e SOURCES tutorial/TutorialPlayTest.cpp)
target_compile_definitions(game_tutorial_play_tests PRIVATE RUNNER_BINARY="$<TARGET_FILE:runner>"
    RUNNER_SERVER_BINARY="$<TARGET_FILE:runner-server>" RUNNER_TABLES_DIR="${RUNNER_RESOURCE_DIR}/tables"
    RUNNER_PLAY_SHOTS_DIR="${CMAKE_CURRENT_BINARY_DIR}/play-shots")
target_include_directories(game_tutorial_play_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
add_dependencies(game_tutorial_play_tests runner runner-server)
