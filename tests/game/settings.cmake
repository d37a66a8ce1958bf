# The terms popup and the update popup of the title screen. The pictures their shots test draws for review
# land in shots/settings under the build tree.
runner_add_test(game_settings_tests LABEL unit
    SOURCES settings/NodePopUpPolicyTest.cpp settings/NodePopUpUpdateTest.cpp settings/ShotsTest.cpp
    LIBS runner_game)
target_compile_definitions(game_settings_tests PRIVATE RUNNER_RESOURCE_DIR="${RUNNER_RESOURCE_DIR}"
    RUNNER_SETTINGS_SHOTS_DIR="${CMAKE_BINARY_DIR}/shots/settings")
target_include_directories(game_settings_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
add_dependencies(game_settings_tests runner_resources)

# The menu's options dialog; its shot of the open dialog over the menu lands in shots/settings as well.
runner_add_test(game_setting_tests LABEL unit
    SOURCES settings/SettingTest.cpp
    LIBS runner_game)
target_compile_definitions(game_setting_tests PRIVATE RUNNER_RESOURCE_DIR="${RUNNER_RESOURCE_DIR}"
    RUNNER_SETTINGS_SHOTS_DIR="${CMAKE_BINARY_DIR}/shots/settings")
target_include_directories(game_setting_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
add_dependencies(game_setting_tests runner_resources)
