# The quest popups in a real menu against a stub API peer (with their screenshots for review, saved in
# shots/quest under the build tree).
find_package(PkgConfig REQUIRED)
pkg_check_modules(CPP_HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
runner_add_test(game_quest_tests LABEL threaded
    SOURCES quest/QuestTest.cpp quest/QuestShotsTest.cpp
    LIBS runner_game PkgConfig::CPP_HTTPLIB)
target_compile_definitions(game_quest_tests PRIVATE RUNNER_RESOURCE_DIR="${RUNNER_RESOURCE_DIR}"
    RUNNER_QUEST_SHOTS_DIR="${CMAKE_BINARY_DIR}/shots/quest")
target_include_directories(game_quest_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
add_dependencies(game_quest_tests runner_resources)

# Played in the real program headless against its embedded servers: races, both ranking boards and a claimed
# quest, two players sharing one server database.
find_package(SQLite3 REQUIRED)
runner_add_test(game_quest_play_tests LABEL e2e SOURCES quest/QuestRankPlayTest.cpp LIBS SQLite::SQLite3)
target_compile_definitions(game_quest_play_tests PRIVATE RUNNER_BINARY="$<TARGET_FILE:runner>"
    RUNNER_SERVER_BINARY="$<TARGET_FILE:runner-server>" RUNNER_TABLES_DIR="${RUNNER_RESOURCE_DIR}/tables"
    RUNNER_PLAY_SHOTS_DIR="${CMAKE_CURRENT_BINARY_DIR}/play-shots")
target_include_directories(game_quest_play_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
add_dependencies(game_quest_play_tests runner runner-server)
