# The race result and the finish-fail roulette against a stub API peer that records what is sent. The shots
# of both popups over the race background land in shots/result under the build tree.
find_package(PkgConfig REQUIRED)
pkg_check_modules(CPP_HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
runner_add_test(game_result_tests LABEL threaded
    SOURCES result/ResultTest.cpp result/RouletteTest.cpp result/ResultShotsTest.cpp
    LIBS runner_game PkgConfig::CPP_HTTPLIB)
target_compile_definitions(game_result_tests PRIVATE RUNNER_RESOURCE_DIR="${RUNNER_RESOURCE_DIR}"
    RUNNER_RESULT_SHOTS_DIR="${CMAKE_BINARY_DIR}/shots/result")
target_include_directories(game_result_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
add_dependencies(game_result_tests runner_resources)
