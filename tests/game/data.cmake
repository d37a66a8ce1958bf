# The player's records, the data tables, the session state, the binary record format and the five save files.
runner_add_test(game_data_tests LABEL unit
    SOURCES data/RecordsTest.cpp data/BinaryDataTest.cpp data/SaveFilesTest.cpp
    LIBS runner_game)
target_compile_definitions(game_data_tests PRIVATE RUNNER_RESOURCE_DIR="${RUNNER_RESOURCE_DIR}")
target_include_directories(game_data_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
add_dependencies(game_data_tests runner_resources)
