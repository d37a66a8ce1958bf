# Start-up, the scene manager, the server clock, the language table and the shared helpers.
runner_add_test(game_app_tests LABEL unit
    SOURCES app/CommonUtilTest.cpp app/GameManagerTest.cpp app/LayoutCheckTest.cpp
    LIBS runner_game)
target_compile_definitions(game_app_tests PRIVATE RUNNER_RESOURCE_DIR="${RUNNER_RESOURCE_DIR}")
target_include_directories(game_app_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
add_dependencies(game_app_tests runner_resources)

# The program itself starts headless on the title scene and takes a script.
add_test(NAME runner.headless
    COMMAND runner --headless --frames 30 --data-dir ${CMAKE_CURRENT_BINARY_DIR}/runner-headless-data)
add_test(NAME runner.script
    COMMAND runner --headless --script ${CMAKE_CURRENT_SOURCE_DIR}/app/title.script
        --shots ${CMAKE_CURRENT_BINARY_DIR}/runner-shots --data-dir ${CMAKE_CURRENT_BINARY_DIR}/runner-script-data)
set_tests_properties(runner.headless runner.script PROPERTIES LABELS e2e ENVIRONMENT "ENGINE_AUDIO=silent")

# Once in a real window under Xvfb, in the plain build only (X's own libraries are not sanitizer-clean).
find_program(XVFB_RUN xvfb-run)
if(XVFB_RUN AND RUNNER_SANITIZE STREQUAL "")
    add_test(NAME runner.window
        COMMAND ${XVFB_RUN} -a -s "-screen 0 720x1280x24" $<TARGET_FILE:runner>
                --script ${CMAKE_CURRENT_SOURCE_DIR}/app/title.script --shots ${CMAKE_CURRENT_BINARY_DIR}/runner-window-shots
                --data-dir ${CMAKE_CURRENT_BINARY_DIR}/runner-window-data)
    set_tests_properties(runner.window PROPERTIES LABELS e2e ENVIRONMENT "ENGINE_AUDIO=silent" TIMEOUT 120)
endif()
