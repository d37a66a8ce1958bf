# The headless driver's script reader and runner, and the desktop program's flags.
runner_add_test(engine_script_tests LABEL unit
    SOURCES platform/ScriptTest.cpp platform/ScriptDriverTest.cpp platform/CommandLineTest.cpp
    LIBS engine)
