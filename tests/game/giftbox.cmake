# The gift tab and the medal box inside a real menu, against the stub API peer; their shots go to
# shots/giftbox under the build tree for review.
find_package(PkgConfig REQUIRED)
pkg_check_modules(CPP_HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
runner_add_test(game_giftbox_tests LABEL threaded
    SOURCES giftbox/GiftBoxTest.cpp giftbox/MedalBoxTest.cpp giftbox/GiftBoxShotsTest.cpp
    LIBS runner_game PkgConfig::CPP_HTTPLIB)
target_compile_definitions(game_giftbox_tests PRIVATE RUNNER_RESOURCE_DIR="${RUNNER_RESOURCE_DIR}"
    RUNNER_GIFTBOX_SHOTS_DIR="${CMAKE_BINARY_DIR}/shots/giftbox")
target_include_directories(game_giftbox_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
add_dependencies(game_giftbox_tests runner_resources)

# The same, played in the real program headless against its embedded servers (the test seeds the run's
# server.db between two runs through the server's store).
runner_add_test(game_giftbox_play_tests LABEL e2e SOURCES giftbox/GiftBoxPlayTest.cpp LIBS runner_server_core)
target_compile_definitions(game_giftbox_play_tests PRIVATE RUNNER_BINARY="$<TARGET_FILE:runner>"
    RUNNER_PLAY_SHOTS_DIR="${CMAKE_CURRENT_BINARY_DIR}/play-shots")
target_include_directories(game_giftbox_play_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
add_dependencies(game_giftbox_play_tests runner)
