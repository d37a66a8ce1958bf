# The ranking popup on a running scene, with its screenshots for review saved in shots/ranking under the build
# tree.
find_package(PkgConfig REQUIRED)
pkg_check_modules(CPP_HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
runner_add_test(game_ranking_tests LABEL threaded
    SOURCES ranking/RankingTest.cpp ranking/RankingShotsTest.cpp
    LIBS runner_game PkgConfig::CPP_HTTPLIB)
target_compile_definitions(game_ranking_tests PRIVATE RUNNER_RESOURCE_DIR="${RUNNER_RESOURCE_DIR}"
    RUNNER_RANKING_SHOTS_DIR="${CMAKE_BINARY_DIR}/shots/ranking")
target_include_directories(game_ranking_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
add_dependencies(game_ranking_tests runner_resources)
