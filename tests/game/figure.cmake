# The runner figure, the race track, the mini-map and the race's head-up display. The pictures the shots
# test draws for review land in shots/figure under the build tree.
runner_add_test(game_figure_tests LABEL unit
    SOURCES figure/NodeCharacterTest.cpp figure/TrackTest.cpp figure/ShotsTest.cpp
    LIBS runner_game)
target_compile_definitions(game_figure_tests PRIVATE RUNNER_RESOURCE_DIR="${RUNNER_RESOURCE_DIR}"
    RUNNER_FIGURE_SHOTS_DIR="${CMAKE_BINARY_DIR}/shots/figure")
target_include_directories(game_figure_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
add_dependencies(game_figure_tests runner_resources)
