# Keys and a controller's buttons against the touches they stand for, stepped frame by frame.
find_package(PkgConfig REQUIRED)
pkg_check_modules(CPP_HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
runner_add_test(game_keys_tests LABEL threaded
    SOURCES keys/MenuKeysTest.cpp
    LIBS runner_game PkgConfig::CPP_HTTPLIB)
target_compile_definitions(game_keys_tests PRIVATE RUNNER_RESOURCE_DIR="${RUNNER_RESOURCE_DIR}")
target_include_directories(game_keys_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
add_dependencies(game_keys_tests runner_resources)
