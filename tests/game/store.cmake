# The store tab and its dialogs inside a real menu, against the stub API peer and against the reference server
# in this process; its shots of both tabs and the three dialogs go to shots/store under the build tree.
find_package(PkgConfig REQUIRED)
pkg_check_modules(CPP_HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
runner_add_test(game_store_tests LABEL threaded
    SOURCES store/StoreTest.cpp store/StoreShotsTest.cpp
    LIBS runner_game runner_server_core PkgConfig::CPP_HTTPLIB)
target_compile_definitions(game_store_tests PRIVATE RUNNER_RESOURCE_DIR="${RUNNER_RESOURCE_DIR}"
    RUNNER_TABLES_DIR="${RUNNER_RESOURCE_DIR}/tables" RUNNER_STORE_SHOTS_DIR="${CMAKE_BINARY_DIR}/shots/store")
target_include_directories(game_store_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
add_dependencies(game_store_tests runner_resources)

# A new player's store, played in the real program headless against its embedded servers.
runner_add_test(game_store_play_tests LABEL e2e SOURCES store/StorePlayTest.cpp)
target_compile_definitions(game_store_play_tests PRIVATE RUNNER_BINARY="$<TARGET_FILE:runner>"
    RUNNER_SERVER_BINARY="$<TARGET_FILE:runner-server>" RUNNER_TABLES_DIR="${RUNNER_RESOURCE_DIR}/tables"
    RUNNER_PLAY_SHOTS_DIR="${CMAKE_CURRENT_BINARY_DIR}/play-shots")
target_include_directories(game_store_play_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
add_dependencies(game_store_play_tests runner runner-server)
