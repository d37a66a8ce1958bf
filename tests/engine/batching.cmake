# The renderer's batches against one geometry call per quad: the same pixels for the demo scene, for the race
# scene (hence the game library) and for the cases that end a batch.
runner_add_test(engine_batching_tests LABEL unit
    SOURCES batching/BatchingTest.cpp batching/RaceBatchingTest.cpp
    LIBS runner_game engine_demo_scene engine)
target_compile_definitions(engine_batching_tests PRIVATE RUNNER_RESOURCE_DIR="${RUNNER_RESOURCE_DIR}")
target_include_directories(engine_batching_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests/game)
add_dependencies(engine_batching_tests runner_resources)
