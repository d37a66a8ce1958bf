# The race: the own runner's movement model, and the race layer driven by a raw-socket race peer. The shots
# test leaves its pictures for review in shots/race under the build tree.
runner_add_test(game_race_tests LABEL threaded
    SOURCES race/RunnerMovementTest.cpp race/LayerGameTest.cpp race/RaceShotsTest.cpp race/RaceKeysTest.cpp
    LIBS runner_game)
target_compile_definitions(game_race_tests PRIVATE RUNNER_RESOURCE_DIR="${RUNNER_RESOURCE_DIR}"
    RUNNER_RACE_SHOTS_DIR="${CMAKE_BINARY_DIR}/shots/race")
target_include_directories(game_race_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
add_dependencies(game_race_tests runner_resources)
