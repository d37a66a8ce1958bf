# The character tab and the upgrade dialog inside a real menu, against the stub API peer and against the
# reference server in this process; the list's picture loads are counted, and shots of each category, the
# detail panel and the upgrade dialog go to shots/shop under the build tree for review.
find_package(PkgConfig REQUIRED)
pkg_check_modules(CPP_HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
runner_add_test(game_shop_tests LABEL threaded
    SOURCES shop/ShopTest.cpp shop/ShopServerTest.cpp shop/ShopListTest.cpp shop/ShopShotsTest.cpp
    LIBS runner_game runner_server_core PkgConfig::CPP_HTTPLIB ${CMAKE_DL_LIBS})
target_compile_definitions(game_shop_tests PRIVATE RUNNER_RESOURCE_DIR="${RUNNER_RESOURCE_DIR}"
    RUNNER_TABLES_DIR="${RUNNER_RESOURCE_DIR}/tables" RUNNER_SHOP_SHOTS_DIR="${CMAKE_BINARY_DIR}/shots/shop")
target_include_directories(game_shop_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
add_dependencies(game_shop_tests runner_resources)

# The same, played in the real program headless against its embedded servers.
runner_add_test(game_shop_play_tests LABEL e2e SOURCES shop/ShopPlayTest.cpp)
target_compile_definitions(game_shop_play_tests PRIVATE RUNNER_BINARY="$<TARGET_FILE:runner>"
    RUNNER_SERVER_BINARY="$<TARGET_FILE:runner-server>" RUNNER_TABLES_DIR="${RUNNER_RESOURCE_DIR}/tables"
    RUNNER_PLAY_SHOTS_DIR="${CMAKE_CURRENT_BINARY_DIR}/play-shots")
target_include_directories(game_shop_play_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
add_dependencies(game_shop_play_tests runner runner-server)
