# The demo program end to end: offscreen under a script, and once in a real window under Xvfb.
add_test(NAME engine_demo.offscreen
    COMMAND engine_demo --headless --script ${CMAKE_CURRENT_SOURCE_DIR}/demo/offscreen.script
            --shots ${CMAKE_CURRENT_BINARY_DIR}/demo-shots)
set_tests_properties(engine_demo.offscreen PROPERTIES LABELS e2e ENVIRONMENT "ENGINE_AUDIO=silent")

# A window needs an X server: Xvfb, in the plain build only (X's own libraries are not sanitizer-clean).
find_program(XVFB_RUN xvfb-run)
if(XVFB_RUN AND RUNNER_SANITIZE STREQUAL "")
    add_test(NAME engine_demo.window
        COMMAND ${XVFB_RUN} -a -s "-screen 0 720x1280x24" $<TARGET_FILE:engine_demo>
                --script ${CMAKE_CURRENT_SOURCE_DIR}/demo/window.script --shots ${CMAKE_CURRENT_BINARY_DIR}/window-shots)
    set_tests_properties(engine_demo.window PROPERTIES LABELS e2e ENVIRONMENT "ENGINE_AUDIO=silent" TIMEOUT 120)
endif()
