# Keys, their names, SDL's keys and game controllers (SDL's virtual joystick stands in for a pad).
runner_add_test(engine_input_tests LABEL unit
    SOURCES platform/InputTest.cpp
    LIBS engine)

# The desktop window on SDL's dummy video driver, so no display is needed.
runner_add_test(engine_window_tests LABEL unit
    SOURCES platform/WindowViewTest.cpp platform/DesktopSettingsTest.cpp
    LIBS engine)
target_compile_definitions(engine_window_tests PRIVATE RUNNER_RESOURCE_DIR="${RUNNER_RESOURCE_DIR}")
add_dependencies(engine_window_tests runner_resources)
