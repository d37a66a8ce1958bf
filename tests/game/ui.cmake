# The push button, the popup framework (dialog, indicator, toast) and the scrolling list and page views.
runner_add_test(game_ui_tests LABEL unit
    SOURCES ui/NodeButtonTest.cpp ui/PopUpTest.cpp ui/ScrollViewTest.cpp
    LIBS runner_game)
target_compile_definitions(game_ui_tests PRIVATE RUNNER_RESOURCE_DIR="${RUNNER_RESOURCE_DIR}")
target_include_directories(game_ui_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
add_dependencies(game_ui_tests runner_resources)
